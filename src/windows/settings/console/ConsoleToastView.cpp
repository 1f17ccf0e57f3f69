/*
 * Draws the console toast, a message plus an optional Undo, in a rounded body with a shadow.
 * setToast() stores both parts, sets focusability, resizes to sizeHint() and repaints. The owner
 * places the toast after that, because its position depends on the new size. sizeHint() adds the
 * shadow margin on all four sides. undoRect() is the click area that KitWidget hit-tests, and
 * clicks register only while an Undo is shown.
 */
#include "windows/settings/console/ConsoleToastView.h"

#include "ui/KitPaint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace vellaro {

namespace {

constexpr double padX = 12, padY = 7, spacing = 10;

QFont messageFont() {
    return KitPaint::font(11);
}
QFont undoFont() {
    return KitPaint::font(11, QFont::DemiBold);
}
QString undoText() {
    return QStringLiteral("Undo");
}

} // namespace

ConsoleToastView::ConsoleToastView(const Pal& pal, QWidget* parent) : KitWidget(pal, parent) {}

void ConsoleToastView::setToast(const QString& message, bool hasUndo) {
    message_ = message;
    hasUndo_ = hasUndo;
    // Its "Undo" is a control like any other; a toast without one is only read.
    setFocusPolicy(hasUndo ? Qt::TabFocus : Qt::NoFocus);
    // The widget sizes itself, so whoever positions it must do so after this call.
    resize(sizeHint());
    update();
}

QSize ConsoleToastView::sizeHint() const {
    const QFontMetricsF text(messageFont());
    // Example: a 150-point message, a 30-point Undo and a 14-point line give 150 + 10 + 30 + 24 =
    // 214 wide and 28 tall, or 234×48 with the margins.
    double width = text.horizontalAdvance(message_);
    if (hasUndo_)
        width += spacing + QFontMetricsF(undoFont()).horizontalAdvance(undoText());
    return QSize(int(std::ceil(width + 2 * padX)) + 2 * margin,
                 int(std::ceil(text.height() + 2 * padY)) + 2 * margin);
}

QRectF ConsoleToastView::undoRect() const {
    // Without an Undo the area is empty, and clickable() is false as well.
    if (!hasUndo_)
        return {};
    const double text = QFontMetricsF(undoFont()).horizontalAdvance(undoText());
    // In the 234×48 example the area is x 182, y 10, 42×28: the word plus the right padding, over
    // the full body height.
    return QRectF(width() - margin - padX - text, margin, text + padX, height() - 2 * margin);
}

void ConsoleToastView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    const QPainterPath shape = KitPaint::roundedRect(body, 9);
    KitPaint::shadow(painter, shape, QColor(0, 0, 0, 77), 8, {0, 2});
    KitPaint::fillAndStroke(painter, shape, pal().bgTop, pal().line);
    const QRectF text = body.adjusted(padX, 0, -padX, 0);
    painter.setFont(messageFont());
    painter.setPen(pal().ink);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, message_);
    if (hasUndo_) {
        painter.setFont(undoFont());
        painter.setPen(pal().accent);
        // Aligned right in the same padded rect as the message; the width from sizeHint() keeps a
        // spacing-wide gap between them.
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, undoText());
    }
}

} // namespace vellaro
