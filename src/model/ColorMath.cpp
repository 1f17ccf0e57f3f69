/*
 * Colour arithmetic on floating-point sRGB components. Each function converts its inputs to RGB
 * first, so colours given in HSV or another spec are handled alike. Every colour built here passes
 * through srgb, which clamps each component to 0...1.
 */
#include "model/ColorMath.h"

#include <algorithm>
#include <cmath>

namespace vellaro {

namespace {
// Keeps out-of-range components, including those from extrapolated blends, within what fromRgbF
// takes.
float unit(double component) {
    return static_cast<float>(std::clamp(component, 0.0, 1.0));
}
} // namespace

QColor srgb(double r, double g, double b, double a) {
    return QColor::fromRgbF(unit(r), unit(g), unit(b), unit(a));
}

QColor withAlpha(const QColor& color, double alpha) {
    QColor result = color.toRgb();
    result.setAlphaF(unit(alpha));
    return result;
}

QColor blended(const QColor& from, const QColor& toward, double fraction) {
    const QColor a = from.toRgb();
    const QColor b = toward.toRgb();
    // Fraction 0.25 from black toward white gives grey 0.25. A fraction outside 0...1 extrapolates
    // and is then clamped by srgb.
    auto mix = [fraction](float x, float y) { return x + (y - x) * fraction; };
    return srgb(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                mix(a.alphaF(), b.alphaF()));
}

QColor over(const QColor& top, const QColor& bottom) {
    const QColor t = top.toRgb();
    const QColor b = bottom.toRgb();
    // Only the top's alpha is used and the bottom's is ignored. White at alpha 0.5 over black
    // gives opaque grey 0.5.
    const double a = t.alphaF();
    return srgb(t.redF() * a + b.redF() * (1 - a), t.greenF() * a + b.greenF() * (1 - a),
                t.blueF() * a + b.blueF() * (1 - a));
}

double luminance(const QColor& color) {
    const QColor c = color.toRgb();
    // Works on the gamma-encoded components as they are, unlike contrastRatio, which linearises
    // them first.
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

double contrastRatio(const QColor& a, const QColor& b) {
    const auto relative = [](const QColor& color) {
        const QColor c = color.toRgb();
        const auto linear = [](double v) {
            // The sRGB transfer curve from an encoded component to linear light; alpha plays no
            // part.
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    // For white on black this gives 1.05 / 0.05 = 21, and 1 for any colour against itself.
    const double x = relative(a) + 0.05, y = relative(b) + 0.05;
    return std::max(x, y) / std::min(x, y);
}

bool isDarkBase(const QColor& base) {
    return luminance(base) < 0.5;
}

QColor drawableColor(const RGBAColor& stored, const QColor& fallback) {
    // NaN or infinity in any component selects the fallback; finite values are clamped through
    // srgb.
    const bool finite = std::isfinite(stored.r) && std::isfinite(stored.g) &&
                        std::isfinite(stored.b) && std::isfinite(stored.a);
    return finite ? srgb(stored.r, stored.g, stored.b, stored.a) : fallback;
}

QColor systemDarkGray() {
    return srgb(1.0 / 3, 1.0 / 3, 1.0 / 3);
}

QColor systemBlue() {
    return srgb(0, 0.478, 1);
}

} // namespace vellaro
