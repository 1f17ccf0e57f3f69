/*
 * Picks the colours the dial is drawn with and its two opening curves. The three fixed palettes
 * are built once and handed out by reference. A custom palette is derived from a base and an
 * accent colour. forSettings picks a palette from the theme choice, then lifts its fills by the
 * dial brightness. isDark answers the same choice without building any colours, so the two must be
 * changed together when a choice is added.
 */
#include "model/VellaroTheme.h"

#include "model/ColorMath.h"
#include "model/VellaroSettings.h"

#include <QPointF>

namespace vellaro {

namespace {

// QEasingCurve's Bezier spline starts at (0, 0), so one segment ending at (1, 1) with these two
// control points makes the whole curve. A control point whose y exceeds 1, as in overshootCurve,
// carries the value past the end before it settles.
QEasingCurve bezier(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

// Brightness lifts the three fills toward white, keeping their opacity.
VellaroTheme lifted(VellaroTheme theme, double brightnessPercent) {
    // The lift is the fraction of the way to white: 100% gives 0.35, 50% gives 0.175, and 0% or
    // less leaves the theme untouched.
    const double lift = brightnessPercent / 100 * 0.35;
    if (lift <= 0)
        return theme;
    for (QColor* fill : {&theme.wedgeFill, &theme.wedgeHover, &theme.coreFill}) {
        // Each fill is blended while fully opaque and then given back its own opacity, so only its
        // colour moves toward white. Without this, its translucency would change with the
        // brightness too.
        const double alpha = fill->alphaF();
        *fill = withAlpha(blended(withAlpha(*fill, 1), Qt::white, lift), alpha);
    }
    return theme;
}

// The custom base falls back to systemDarkGray through drawableColor. forSettings and isDark both
// call this, so they judge darkness from the same colour.
QColor customBase(const VellaroSettings& settings) {
    return drawableColor(settings.customBase, systemDarkGray());
}

} // namespace

const VellaroTheme& VellaroTheme::light() {
    // The values follow the field order of VellaroTheme: wedgeFill, wedgeHover, wedgeStroke,
    // accent, ink, inkHover, muted, coreFill, shadow and glow.
    static const VellaroTheme theme{srgb(0.976, 0.976, 0.988, 0.92),
                                    srgb(0.851, 0.851, 0.976, 0.97),
                                    srgb(1, 1, 1, 0.95),
                                    srgb(0.498, 0.498, 0.91),
                                    srgb(0.235, 0.235, 0.275),
                                    srgb(0.196, 0.196, 0.361),
                                    srgb(0.541, 0.541, 0.588),
                                    srgb(0.984, 0.984, 0.992, 0.96),
                                    srgb(0.196, 0.196, 0.314, 0.16),
                                    srgb(0.498, 0.498, 0.91, 0.28)};
    return theme;
}

const VellaroTheme& VellaroTheme::dark() {
    static const VellaroTheme theme{
        srgb(0.145, 0.137, 0.129, 0.92), srgb(0.259, 0.224, 0.169, 0.97), srgb(1, 1, 1, 0.07),
        srgb(0.902, 0.769, 0.576),       srgb(0.851, 0.827, 0.788),       srgb(0.957, 0.918, 0.851),
        srgb(0.553, 0.529, 0.475),       srgb(0.125, 0.122, 0.114, 0.96), srgb(0, 0, 0, 0.5),
        srgb(0.902, 0.769, 0.576, 0.36)};
    return theme;
}

const VellaroTheme& VellaroTheme::charcoal() {
    static const VellaroTheme theme{
        srgb(0.075, 0.075, 0.085, 0.92), srgb(0.16, 0.19, 0.25, 0.97), srgb(1, 1, 1, 0.06),
        srgb(0.5, 0.65, 0.88),           srgb(0.895, 0.9, 0.92),       srgb(0.97, 0.975, 1),
        srgb(0.5, 0.51, 0.55),           srgb(0.05, 0.05, 0.06, 0.96), srgb(0, 0, 0, 0.6),
        srgb(0.5, 0.65, 0.88, 0.38)};
    return theme;
}

VellaroTheme VellaroTheme::tinted(const QColor& baseColor, const QColor& accentColor) {
    // An invalid base or accent falls back to systemDarkGray or systemBlue. Converting to RGB
    // first gives blended and isDarkBase colours in one spec.
    const QColor base = baseColor.isValid() ? baseColor.toRgb() : systemDarkGray();
    const QColor accent = accentColor.isValid() ? accentColor.toRgb() : systemBlue();
    const bool dark = isDarkBase(base);
    // Ink is light on a dark base and dark on a light one. muted and inkHover are then blended
    // from it, so the text follows the base's darkness.
    const QColor ink = dark ? srgb(0.92, 0.92, 0.94) : srgb(0.18, 0.18, 0.23);
    VellaroTheme theme;
    theme.wedgeFill = withAlpha(base, 0.92);
    theme.wedgeHover = withAlpha(blended(base, accent, 0.32), 0.97);
    theme.wedgeStroke = srgb(1, 1, 1, dark ? 0.07 : 0.85);
    theme.accent = accent;
    theme.ink = ink;
    theme.inkHover = dark ? srgb(1, 1, 1) : blended(ink, accent, 0.45);
    theme.muted = blended(ink, base, 0.45);
    // The core is the base pushed 10% further toward black on a dark base, or toward white on a
    // light one, so it stands apart from the wedges.
    theme.coreFill = withAlpha(blended(base, dark ? Qt::black : Qt::white, 0.1), 0.96);
    theme.shadow = dark ? srgb(0, 0, 0, 0.55) : srgb(0.196, 0.196, 0.314, 0.18);
    theme.glow = withAlpha(accent, 0.38);
    return theme;
}

VellaroTheme VellaroTheme::forSettings(const VellaroSettings& settings, ColorScheme appearance) {
    VellaroTheme theme;
    // A theme value outside these cases leaves the default-constructed theme, whose colours are
    // invalid, to be lifted.
    switch (settings.theme) {
    case ThemeChoice::system:
        theme = appearance == ColorScheme::dark ? dark() : light();
        break;
    case ThemeChoice::pearl:
        theme = light();
        break;
    case ThemeChoice::eclipse:
        theme = dark();
        break;
    case ThemeChoice::charcoal:
        theme = charcoal();
        break;
    case ThemeChoice::custom:
        theme = tinted(customBase(settings), drawableColor(settings.customAccent, systemBlue()));
        break;
    }
    // Lifting comes after the choice, so every palette, the custom one included, is brightened the
    // same way.
    return lifted(theme, settings.clampedDialBrightness());
}

// This looks at the unlifted base only: a brightened dark theme still counts as dark.
bool VellaroTheme::isDark(const VellaroSettings& settings, ColorScheme applicationAppearance) {
    switch (settings.theme) {
    case ThemeChoice::system:
        return applicationAppearance == ColorScheme::dark;
    case ThemeChoice::pearl:
        return false;
    case ThemeChoice::eclipse:
    case ThemeChoice::charcoal:
        return true;
    case ThemeChoice::custom:
        return isDarkBase(customBase(settings));
    }
    // Reached only for a theme value outside the listed choices.
    return false;
}

const QEasingCurve& VellaroTheme::overshootCurve() {
    static const QEasingCurve curve = bezier(0.3, 1.16, 0.35, 1.0);
    return curve;
}

const QEasingCurve& VellaroTheme::easeOutCurve() {
    static const QEasingCurve curve = bezier(0.22, 0.9, 0.28, 1.0);
    return curve;
}

} // namespace vellaro
