/*
 * Paints each row the standard way. For an already-present app it then adds a small right-aligned
 * "Added" at 60% opacity, in the highlighted-text colour on a selected row and the text colour
 * otherwise.
 */
#include "windows/apppicker/AppPickerRowDelegate.h"

#include "ui/KitPaint.h"
#include "windows/apppicker/AppPickerListModel.h"

#include <QPainter>

namespace vellaro {

void AppPickerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.data(AppPickerListModel::AlreadyPresentRole).toBool())
        return;
    // save() and restore() keep this font and pen from reaching the rows painted after it.
    painter->save();
    painter->setFont(KitPaint::font(11));
    const bool selected = option.state & QStyle::State_Selected;
    QColor ink = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    ink.setAlphaF(0.6f);
    painter->setPen(ink);
    painter->drawText(option.rect.adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter,
                      QStringLiteral("Added"));
    painter->restore();
}

} // namespace vellaro
