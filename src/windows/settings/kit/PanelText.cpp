/*
 * A single-font, palette-coloured line of text that either elides at its right edge or, with
 * wrapping on, breaks at words and reports a height for each width. setText and setWrapping call
 * updateGeometry so the layout asks for sizes again.
 */
#include "windows/settings/kit/PanelText.h"

#include "ui/KitPaint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace vellaro {

PanelText::PanelText(const Pal& pal, QString text, QFont font, QColor Pal::*color, QWidget* parent)
    : KitWidget(pal, parent), text_(std::move(text)), font_(std::move(font)), color_(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

PanelText* PanelText::heading(const Pal& pal, const QString& text, QWidget* parent) {
    QFont font = KitPaint::font(9.5, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.7);
    return new PanelText(pal, text, font, &Pal::muted, parent);
}

void PanelText::setText(const QString& text) {
    // An unchanged text skips both the relayout and the repaint.
    if (text == text_)
        return;
    text_ = text;
    updateGeometry();
    update();
}

void PanelText::setWrapping(bool wrapping) {
    wrapping_ = wrapping;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wrapping);
    setSizePolicy(policy);
    updateGeometry();
}

int PanelText::heightForWidth(int width) const {
    // Returning -1 tells the layout there is no width-dependent height while wrapping is off.
    if (!wrapping_)
        return -1;
    const QFontMetricsF metrics(font_);
    const QRectF room(0, 0, std::max(width, 1), 1e6);
    return int(std::ceil(metrics.boundingRect(room, Qt::TextWordWrap, text_).height()));
}

QSize PanelText::sizeHint() const {
    const QFontMetricsF metrics(font_);
    // The +1 pads the measured advance before toSize rounds it.
    return QSizeF(metrics.horizontalAdvance(text_) + 1, metrics.height()).toSize();
}

QSize PanelText::minimumSizeHint() const {
    // A zero minimum width lets the layout shrink the line, which paintEvent then elides.
    return QSize(0, sizeHint().height());
}

void PanelText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font_);
    painter.setPen(pal().*color_);
    if (wrapping_) {
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text_);
        return;
    }
    // The text is elided to the widget's current width, so the full text shows again once the
    // widget widens.
    const QString shown = QFontMetricsF(font_).elidedText(text_, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace vellaro
