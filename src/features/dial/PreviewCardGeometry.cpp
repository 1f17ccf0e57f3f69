/*
 * Sizes and places the fan preview card; both functions depend only on their arguments and the
 * header's constants.
 */
#include "features/dial/PreviewCardGeometry.h"

#include <algorithm>

namespace vellaro::PreviewCardGeometry {

QSizeF imageSize(QSizeF image) {
    const double w = image.width();
    const double h = image.height();
    // The max with 1 keeps a zero side from dividing by zero; e.g. 520 x 80 gives min(1, 0.5, 2) =
    // 0.5, so 260 x 40.
    const double factor =
        std::min({1.0, maxImageWidth / std::max(w, 1.0), maxImageHeight / std::max(h, 1.0)});
    return {w * factor, h * factor};
}

QPointF origin(QPointF anchor, QPointF direction, QSizeF size, std::optional<QRectF> visible) {
    const QPointF reference = anchor + gapBeyondAnchor * direction;
    // With direction (1, 0) x stays at the reference and the left edge faces the dial; (-1, 0)
    // shifts left by the full width; 0 centres the card.
    double x = reference.x() - (0.5 - 0.5 * direction.x()) * size.width();
    double y = reference.y() - (0.5 - 0.5 * direction.y()) * size.height();
    if (visible) {
        x = std::max(x, visible->left() + screenInset);
        // The right clamp comes after the left one, so it wins for a card too wide to fit.
        x = std::min(x, visible->left() + visible->width() - size.width() - screenInset);
        // y grows downward here, so the top edge is clamped last to win.
        y = std::min(y, visible->top() + visible->height() - size.height() - screenInset);
        y = std::max(y, visible->top() + screenInset);
    }
    return {x, y};
}

} // namespace vellaro::PreviewCardGeometry
