/*
 * Turns a theme and a material into the dial's surface colours. Frost and clear keep the theme's
 * colours translucent with blur, while matte flattens them to opaque without blur. Each material
 * also sets its own shadow radius and downward offset.
 */
#include "features/dial/RadialSurface.h"

#include <algorithm>

namespace vellaro {

namespace {

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

MaterialChoice RadialSurface::effectiveMaterial(MaterialChoice chosen, bool forceOpaque,
                                                bool reduceTransparency) {
    return forceOpaque || reduceTransparency ? MaterialChoice::matte : chosen;
}

// Composites the colour over black or white with straight alpha blending, per channel base + (c −
// base)·alpha. For example, in light mode a red of 0.2 at alpha 0.5 gives 1 + (0.2 − 1)·0.5 = 0.6;
// in dark mode it gives 0.1.
QColor RadialSurface::opaque(const QColor& color, bool dark) {
    const QColor rgb = color.toRgb();
    const double base = dark ? 0.0 : 1.0;
    const double f = rgb.alphaF();
    return QColor::fromRgbF(float(base + (rgb.redF() - base) * f),
                            float(base + (rgb.greenF() - base) * f),
                            float(base + (rgb.blueF() - base) * f), 1.0f);
}

RadialSurface RadialSurface::make(MaterialChoice material, bool dark, const VellaroTheme& theme) {
    RadialSurface s;
    switch (material) {
    case MaterialChoice::frost:
        s.fill = withAlpha(theme.wedgeFill, 0.72);
        s.hover = withAlpha(theme.wedgeHover, 0.85);
        s.core = withAlpha(theme.coreFill, 0.78);
        s.stroke = theme.wedgeStroke;
        s.blur = true;
        s.restRadius = 11;
        s.restOffsetY = 5;
        break;
    case MaterialChoice::matte:
        s.fill = opaque(theme.wedgeFill, dark);
        s.hover = opaque(theme.wedgeHover, dark);
        s.core = opaque(theme.coreFill, dark);
        s.stroke = theme.wedgeStroke;
        s.blur = false;
        s.restRadius = 16;
        s.restOffsetY = 8;
        break;
    case MaterialChoice::clear:
        s.fill = withAlpha(theme.wedgeFill, dark ? 0.22 : 0.30);
        s.hover = withAlpha(theme.wedgeHover, 0.55);
        s.core = withAlpha(theme.coreFill, dark ? 0.30 : 0.40);
        // In dark mode the outline gains 0.2 alpha, capped at 1, so a stroke at 0.9 ends at 1.0
        // and one at 0.3 ends at 0.5.
        s.stroke = withAlpha(theme.wedgeStroke,
                             std::min(1.0, theme.wedgeStroke.alphaF() + (dark ? 0.2 : 0.0)));
        s.blur = true;
        s.restRadius = 8;
        s.restOffsetY = 4;
        break;
    }
    return s;
}

} // namespace vellaro
