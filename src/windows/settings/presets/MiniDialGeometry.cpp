/*
 * Builds the outlines of the miniature's wedges. Each wedge is an annular sector between 0.46 and
 * 0.19 of the side, spanning one slice centred on its section angle. Its ends are trimmed on both
 * arcs so that neighbours stand gap apart. Angles from RadialLayout run clockwise from twelve
 * o'clock, and qtAngle converts them before each arcTo.
 */
#include "windows/settings/presets/MiniDialGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellaro {

namespace {

double degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

// QPainterPath angles run counter-clockwise from three o'clock.
double qtAngle(double clockwiseFromTwelve) {
    return 90 - degrees(clockwiseFromTwelve);
}

} // namespace

MiniDialGeometry::MiniDialGeometry(std::size_t sections, double side)
    : side(side), ring(*RadialLayout::standard(static_cast<std::int64_t>(std::clamp<std::size_t>(
                      sections, RadialLayout::minSectionCount, RadialLayout::maxSectionCount)))),
      wedges(static_cast<int>(ring.sectionCount)), outer(0.46 * side), inner(0.19 * side),
      slice(ring.sliceAngle()), gap(std::max(0.02 * side, 1.2)) {}

QPointF MiniDialGeometry::point(double angle, double distance) const {
    const Point p = RadialLayout::point(angle, distance, {side / 2, side / 2});
    return {p.x, p.y};
}

// The miniature's own outline, square-cornered with the gap cut along both
// arcs, which the dial's band sectors do not draw.
QPainterPath MiniDialGeometry::wedge(int index) const {
    const double a0 = ring.sectionAngle(index) - slice / 2, a1 = a0 + slice;
    // Half the gap is turned into an angle at each radius (arc length over radius), so the inner
    // arc loses more angle and both arcs keep the same straight-line gap. E.g. side 100: gap 2,
    // outerCut 2/92 ≈ 0.022 rad, innerCut 2/38 ≈ 0.053 rad.
    const double outerCut = gap / (2 * outer), innerCut = gap / (2 * inner);
    const QPointF c = center();
    const QRectF outerRect(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerRect(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
    QPainterPath path;
    path.moveTo(point(a0 + outerCut, outer));
    // A negative sweep runs clockwise in Qt, from a0 towards a1 along the outer arc; the inner arc
    // then returns counter-clockwise so the path closes.
    path.arcTo(outerRect, qtAngle(a0 + outerCut), -degrees(slice - 2 * outerCut));
    path.lineTo(point(a1 - innerCut, inner));
    path.arcTo(innerRect, qtAngle(a1 - innerCut), degrees(slice - 2 * innerCut));
    path.closeSubpath();
    return path;
}

} // namespace vellaro
