/*
 * Paints each clipboard-history row from the model entry at the index's row, using the palette and
 * hovered row that the view pushes in. Each row is 41 tall, the last 3 of which are an unpainted
 * gap. Inside that, the icon sits at the left and two elided text lines fill the middle. When the
 * row is hovered, a soft accent fill covers it and "Paste" is drawn at the right. The age text is
 * computed from `now_` at paint time.
 */
#include "windows/clipboardhistory/ClipboardHistoryRowDelegate.h"

#include "features/clipboard/ClipboardHistoryModel.h"
#include "model/SymbolCatalog.h"
#include "ui/KitPaint.h"

#include <QPainter>
#include <QPainterPath>

namespace vellaro {
namespace {

// The icon's square side, the inset from the row's left and right edges, and the gap after the
// icon and before "Paste".
constexpr int iconSize = 26;
constexpr int horizontalPadding = 9;
constexpr int spacing = 10;

} // namespace

ClipboardHistoryRowDelegate::ClipboardHistoryRowDelegate(const ClipboardHistoryModel& model,
                                                         std::function<QDateTime()> now,
                                                         QObject* parent)
    : QStyledItemDelegate(parent), model_(model), now_(std::move(now)) {}

// Every row reports the same height, 38 + 3 = 41, at the full view width; this is what allows the
// view's uniform item sizes.
QSize ClipboardHistoryRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                            const QModelIndex&) const {
    // The gap between rows belongs to each row's bottom.
    return {option.rect.width(), rowHeight + rowSpacing};
}

void ClipboardHistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    const ClipboardEntry& entry = model_.entry(index.row());
    const bool hovered = index.row() == hoveredRow_;
    // For example, a 41-tall option rect becomes a 38-tall row, so the hover fill stops 3 above
    // the next row.
    const QRectF row = QRectF(option.rect).adjusted(0, 0, 0, -rowSpacing);

    // Paired with the restore at the end, so the clip, hints, font and pen set here do not leak
    // into later rows.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (hovered) {
        painter->fillPath(KitPaint::roundedRect(row, 8), pal_.accentSoft);
    }

    // Centred vertically on the row. With the row's centre at y 19, the icon spans 6 to 32.
    const QRectF icon(row.left() + horizontalPadding, row.center().y() - iconSize / 2.0, iconSize,
                      iconSize);
    if (const QImage image = entry.icon(); !image.isNull()) {
        painter->setClipPath(KitPaint::roundedRect(icon, 4));
        // Fits the image inside the square without distortion. For example, a 52×26 image is drawn
        // 26×13 and centred.
        const QSizeF fitted = QSizeF(image.size()).scaled(icon.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(icon.center());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
        // Clipping is turned off so the text drawn next is not cut to the icon's rounded square.
        painter->setClipping(false);
    } else {
        // The symbol is rendered at device pixels and then tagged with the ratio, so it shows at
        // 13 logical points. At ratio 2, a 26-pixel image fills a 13×13 target.
        const qreal ratio = painter->device()->devicePixelRatioF();
        QImage symbol = SymbolCatalog::image(entry.symbolName, qRound(13 * ratio), pal_.muted);
        if (!symbol.isNull()) {
            symbol.setDevicePixelRatio(ratio);
            QRectF target(QPointF(), QSizeF(symbol.size()) / ratio);
            target.moveCenter(icon.center());
            painter->drawImage(target, symbol);
        }
    }

    // The text area ends here, pulled in by the width of "Paste" plus the spacing when the row is
    // hovered.
    double right = row.right() - horizontalPadding;
    if (hovered) {
        const QFont pasteFont = KitPaint::font(10, QFont::Medium);
        const QString paste = QStringLiteral("Paste");
        const double width = QFontMetricsF(pasteFont).horizontalAdvance(paste);
        painter->setFont(pasteFont);
        painter->setPen(pal_.accent);
        painter->drawText(QRectF(right - width, row.top(), width, row.height()),
                          Qt::AlignVCenter | Qt::AlignRight, paste);
        right -= width + spacing;
    }

    const double textLeft = icon.right() + spacing;
    // Clamped so that a very narrow row gives zero width instead of a negative one.
    const double textWidth = std::max(0.0, right - textLeft);
    const QFont titleFont = KitPaint::font(12);
    const QFont detailFont = KitPaint::font(10);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF detailMetrics(detailFont);
    // The title and the detail line are centred on the row as one block.
    const double top = row.center().y() - (titleMetrics.height() + detailMetrics.height()) / 2;

    painter->setFont(titleFont);
    painter->setPen(pal_.ink);
    QString title = entry.title;
    // Newlines become spaces so a multi-line copy stays on the single title line.
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    painter->drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(title, Qt::ElideRight, textWidth));

    // An entry with no source app shows "Unknown", then a middle dot, then the age relative to
    // `now_()`.
    const QString source = entry.sourceApp.value_or(QStringLiteral("Unknown"));
    const QString detail = source + QStringLiteral(" \u00B7 ") + entry.relativeTime(now_());
    painter->setFont(detailFont);
    painter->setPen(pal_.muted);
    painter->drawText(
        QRectF(textLeft, top + titleMetrics.height(), textWidth, detailMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        detailMetrics.elidedText(detail, Qt::ElideRight, textWidth));
    painter->restore();
}

} // namespace vellaro
