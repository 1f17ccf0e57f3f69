/*
 * A colour swatch painted as a rounded well, with the colour inset 3 points. A click opens a
 * QColorDialog, which is kept for reuse while it is alive. The dialog's colorSelected is forwarded
 * as picked(); color_ changes only through setColor.
 */
#include "windows/settings/panel/ColorWell.h"

#include "ui/KitPaint.h"

#include <QColorDialog>
#include <QPainter>

namespace vellaro {

ColorWell::ColorWell(const Pal& pal, QColor color, QWidget* parent)
    : KitWidget(pal, parent), color_(std::move(color)) {
    takeKeyboardFocus();
}

void ColorWell::setColor(const QColor& color) {
    // An equal colour skips the repaint.
    if (color == color_)
        return;
    color_ = color;
    update();
}

void ColorWell::clickedAt(QPointF) {
    // WA_DeleteOnClose destroys the dialog when it closes, and the QPointer then becomes null, so
    // the next click creates a fresh dialog.
    if (!picker_) {
        picker_ = new QColorDialog(color_, this);
        picker_->setAttribute(Qt::WA_DeleteOnClose);
        picker_->setWindowTitle(QString());
        connect(picker_, &QColorDialog::colorSelected, this, &ColorWell::picked);
    }
    // A reopened dialog starts from the swatch's current colour rather than the colour it last
    // showed.
    picker_->setCurrentColor(color_);
    picker_->show();
    picker_->raise();
    picker_->activateWindow();
}

void ColorWell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    KitPaint::fillAndStroke(painter, KitPaint::roundedRect(frame, 6), pal().well, pal().line);
    KitPaint::fillAndStroke(painter, KitPaint::roundedRect(frame.adjusted(3, 3, -3, -3), 4), color_,
                            pal().line);
}

} // namespace vellaro
