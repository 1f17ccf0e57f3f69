/*
 * Forwards preview calls to the weakly held dial, and each call does nothing once the dial is
 * gone. frame() maps the dial's origin into the root widget's coordinates.
 */
#include "windows/settings/console/DialPreviewHandle.h"

#include "features/dial/RadialMenuView.h"

namespace vellaro {

QRectF DialPreviewHandle::frame() const {
    // An empty rect stands for no usable preview: the dial or root is gone, hidden or has no size.
    if (!view_ || !root_ || !view_->isVisible() || view_->size().isEmpty())
        return {};
    return QRectF(view_->mapTo(root_, QPoint(0, 0)), QSizeF(view_->size()));
}

void DialPreviewHandle::updateLibraryDrag(QPointF point) {
    if (view_)
        view_->updateLibraryDrag(point);
}

void DialPreviewHandle::clear() {
    if (view_)
        view_->setLibraryDropTarget(std::nullopt, std::nullopt);
}

void DialPreviewHandle::drop(SectionKind section) {
    if (view_)
        view_->dropLibrarySection(section);
}

} // namespace vellaro
