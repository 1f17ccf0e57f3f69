/*
 * Converts a layout Path into a QPainterPath with non-zero winding fill, replaying its elements in
 * order as the matching Qt calls. A flag tracks whether a subpath is open, so a line or arc that
 * arrives with no current point starts a new subpath at its own start instead of drawing from
 * where the last one closed.
 */
#include "features/dial/PainterPath.h"

#include <QtMath>
#include <type_traits>

namespace vellaro {

QPainterPath toPainterPath(const Path& path) {
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    bool open = false;
    for (const auto& element : path.elements()) {
        std::visit(
            [&](const auto& e) {
                using T = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<T, Path::MoveTo>) {
                    out.moveTo(e.point.x, e.point.y);
                    open = true;
                } else if constexpr (std::is_same_v<T, Path::LineTo>) {
                    // At the start or after a close there is no current point to draw from, so the
                    // line's end becomes a move.
                    if (open)
                        out.lineTo(e.point.x, e.point.y);
                    else
                        out.moveTo(e.point.x, e.point.y);
                    open = true;
                } else if constexpr (std::is_same_v<T, Path::Arc>) {
                    const Point start = e.startPoint();
                    if (!open)
                        out.moveTo(start.x, start.y);
                    open = true;
                    // Angles are negated because the path's angles turn clockwise on this y-down
                    // screen; e.g. a startAngle of π/2 with a sweep of π/2 becomes arcTo(box, -90,
                    // -90).
                    const QRectF box(e.center.x - e.radius, e.center.y - e.radius, 2 * e.radius,
                                     2 * e.radius);
                    // Qt measures arc angles counter-clockwise on screen.
                    out.arcTo(box, -qRadiansToDegrees(e.startAngle), -qRadiansToDegrees(e.sweep));
                } else {
                    // An element of any other kind closes the subpath, so the next line or arc
                    // must move before it draws.
                    out.closeSubpath();
                    open = false;
                }
            },
            element);
    }
    return out;
}

} // namespace vellaro
