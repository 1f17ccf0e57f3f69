/*
 * Draws a one-line label on a rounded plate whose font, padding, radius and colours come from a
 * Look; the two factories supply the coach and chip looks. setText() resizes the widget to its
 * sizeHint, which wraps the text in padding and then the fixed halo margin on each side.
 * paintEvent draws the halo, plate and centred text inside that margin.
 */
#include "windows/settings/kit/FloatingLabel.h"

#include "ui/KitPaint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace vellaro {

FloatingLabel::FloatingLabel(const Pal& pal, Look look, QWidget* parent)
    : KitWidget(pal, parent), look_(std::move(look)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The Look fields go in order: points, weight, padX, padY, radius, then the text, fill, stroke and
// glow colours. The coach look's halo is transparent, with radius 0.
FloatingLabel::Look FloatingLabel::coachLook() {
    return {11,
            QFont::Normal,
            12,
            6,
            9,
            [](const Pal& p) { return p.ink; },
            [](const Pal& p) { return p.accentSoft; },
            [](const Pal& p) { return p.accent; },
            [](const Pal&) { return QColor(Qt::transparent); }};
}

FloatingLabel::Look FloatingLabel::chipLook() {
    return {11,
            QFont::Medium,
            10,
            5,
            8,
            [](const Pal& p) { return p.accent; },
            [](const Pal& p) { return p.accentSoft; },
            [](const Pal& p) { return p.accent; },
            [](const Pal& p) { return p.glow; },
            6};
}

void FloatingLabel::setText(const QString& text) {
    text_ = text;
    resize(sizeHint());
    update();
}

QSize FloatingLabel::sizeHint() const {
    const QFontMetricsF metrics(KitPaint::font(look_.points, look_.weight));
    // For example, text 50 pixels wide with the chip's padX of 10 gives ceil(50 + 20) + 16 = 86
    // pixels wide.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text_) + 2 * look_.padX)) + 2 * margin,
                 int(std::ceil(metrics.height() + 2 * look_.padY)) + 2 * margin);
}

void FloatingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    const QPainterPath shape = KitPaint::roundedRect(body, look_.radius);
    KitPaint::shadow(painter, shape, look_.glow(pal()), look_.glowRadius, {0, 1});
    KitPaint::fillAndStroke(painter, shape, look_.fill(pal()), look_.stroke(pal()));
    painter.setFont(KitPaint::font(look_.points, look_.weight));
    painter.setPen(look_.text(pal()));
    painter.drawText(body, Qt::AlignCenter, text_);
}

} // namespace vellaro
