/*
 * Sizes and paints the accent button from a per-style metrics table. The body is the widget rect
 * inset by a margin that leaves room for the glow and focus ring; sizeHint is the label's text
 * extent plus padding plus that margin, and the same inset rect is both the click area and where
 * the text is centred. Painting fades when disabled, applies the press style, then draws glow and
 * fill by style.
 */
#include "ui/KitAccentButton.h"

#include "ui/KitPaint.h"
#include "ui/VelPressStyle.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vellaro {

KitAccentButton::KitAccentButton(const Pal& pal, Style style, QString label, QWidget* parent)
    : KitButton(pal, parent), style_(style), label_(std::move(label)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label_);
}

// Fields in order: points, weight, padding (horizontal, vertical), radius, glow; quiet has no
// glow.
KitAccentButton::Metrics KitAccentButton::metrics() const {
    switch (style_) {
    case Style::quiet:
        return {11.5, QFont::Medium, {12, 6.5}, 8, 0};
    case Style::filled:
        return {11.5, QFont::DemiBold, {16, 6.5}, 8, 5};
    case Style::tinted:
        return {12.5, QFont::DemiBold, {22, 9}, 10, 8};
    }
    // Reached only if style_ holds a value outside the three enumerators.
    return {};
}

// e.g. tinted (glow 8) gives 8, filled (glow 5) and quiet (glow 0) give the floor of 6.
int KitAccentButton::margin() const {
    // Room around the body for the glow and the focus ring.
    return std::max(6, int(std::ceil(metrics().glow)));
}

void KitAccentButton::setLabel(const QString& label) {
    if (label == label_)
        return;
    label_ = label;
    setAccessibleName(label_);
    updateGeometry();
    update();
}

// Passes the centre of the click area to clickedAt, as a pointer click there would.
void KitAccentButton::click() {
    if (clickable())
        clickedAt(clickArea().center());
}

// e.g. a filled label 40 wide and 14 high: width ceil(40 + 32) + 12 = 84, height ceil(14 + 13) +
// 12 = 39.
QSize KitAccentButton::sizeHint() const {
    const Metrics m = metrics();
    const QFontMetricsF text(KitPaint::font(m.points, m.weight));
    return QSize(int(std::ceil(text.horizontalAdvance(label_) + 2 * m.padding.width())) +
                     2 * margin(),
                 int(std::ceil(text.height() + 2 * m.padding.height())) + 2 * margin());
}

QRectF KitAccentButton::clickArea() const {
    const int inset = margin();
    return QRectF(rect()).adjusted(inset, inset, -inset, -inset);
}

// Repaints on an enable change because paintEvent's opacity depends on isEnabled.
void KitAccentButton::changeEvent(QEvent* event) {
    KitButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void KitAccentButton::paintEvent(QPaintEvent*) {
    const Metrics m = metrics();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    VelPressStyle::apply(painter, pressed());
    const QRectF body = clickArea();
    const QPainterPath shape = KitPaint::roundedRect(body, m.radius);
    QColor ink = pal().muted;
    if (style_ == Style::filled) {
        KitPaint::shadow(painter, shape, pal().glow, m.glow, {0, 1});
        painter.fillPath(shape, pal().accent);
        ink = Qt::white;
    } else if (style_ == Style::tinted) {
        KitPaint::shadow(painter, shape, pal().glow, m.glow, {0, 1});
        // The line lies wholly inside the edge.
        KitPaint::fillAndStroke(
            painter, KitPaint::roundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), m.radius - 0.5),
            pal().accentSoft, pal().accent);
        // Tinted draws its label in the accent; quiet keeps the muted ink with no body drawn.
        ink = pal().accent;
    }
    painter.setFont(KitPaint::font(m.points, m.weight));
    painter.setPen(ink);
    painter.drawText(body, Qt::AlignCenter, label_);
}

} // namespace vellaro
