/*
 * Lays out and runs a labelled slider row, with the label on the left, the track in the middle and
 * a value badge on the right. sliderRect gives the track the room left over after the label, the
 * spacings and the badge, within fixed bounds, and both drawing and input go through it. Presses
 * and drags map the pointer's x offset to a value through SliderMath::valueAt, and keys move the
 * value through SliderMath::stepped. Every change from input passes through choose, which emits
 * valueChanged only for a new value. Painting is cached by value.
 */
#include "ui/VelSliderRow.h"

#include "ui/KitPaint.h"
#include "ui/SliderMath.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace vellaro {

namespace {

QFont labelFont() {
    return KitPaint::font(12.5);
}
QFont badgeFont() {
    return KitPaint::font(10.5, QFont::DemiBold, true);
}
double badgeHeight() {
    // The badge is its font's line height plus 8 of padding.
    return QFontMetricsF(badgeFont()).height() + 8;
}

} // namespace

VelSliderRow::VelSliderRow(const Pal& pal, QString label, double value, Range range, QString unit,
                           QWidget* parent)
    : KitWidget(pal, parent), label_(std::move(label)), value_(value), range_(range),
      unit_(std::move(unit)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    takeKeyboardFocus();
}

void VelSliderRow::setValue(double value) {
    // Unlike choose, this never emits valueChanged, so setting a value from outside does not echo
    // back.
    if (value == value_)
        return;
    value_ = value;
    update();
}

double VelSliderRow::labelWidth() const {
    return QFontMetricsF(labelFont()).horizontalAdvance(label_);
}

QSize VelSliderRow::sizeFor(double slider) const {
    // The row is as tall as the tallest of three: the track with 8 to spare, the badge with 2, or
    // the label line.
    const double height =
        std::max({sliderHeight + 8, badgeHeight() + 2, QFontMetricsF(labelFont()).height()});
    return QSize(int(std::ceil(labelWidth() + 3 * spacing + slider + badgeWidth)),
                 int(std::ceil(height)));
}

QSize VelSliderRow::sizeHint() const {
    return sizeFor(sliderWidth);
}

QSize VelSliderRow::minimumSizeHint() const {
    // At this width the track starts at spacing from the left, so the label's room is zero and it
    // is elided away entirely.
    return QSize(int(std::ceil(2 * spacing + narrowestSlider + badgeWidth)), sizeHint().height());
}

QRectF VelSliderRow::badgeRect() const {
    return QRectF(width() - badgeWidth, (height() - badgeHeight()) / 2, badgeWidth, badgeHeight());
}

QRectF VelSliderRow::sliderRect() const {
    const double room = width() - labelWidth() - 3 * spacing - badgeWidth;
    // When the row is too narrow, the track keeps its least width; since it is placed from the
    // right edge, the label's room shrinks first.
    const double slider = std::clamp(room, narrowestSlider, sliderWidth);
    return QRectF(width() - badgeWidth - spacing - slider, (height() - sliderHeight) / 2, slider,
                  sliderHeight);
}

void VelSliderRow::paintEvent(QPaintEvent*) {
    // Drawn again only when the value (or the palette or size) changes.
    cache_.paint(*this, pal(), QString::number(value_),
                 [this](QPainter& painter) { draw(painter); });
}

void VelSliderRow::draw(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(labelFont());
    painter.setPen(pal().ink);
    const QRectF slider = sliderRect();
    const double labelRoom = slider.left() - spacing;
    // The label gets everything left of the track, less one spacing, and is elided to fit.
    painter.drawText(QRectF(0, 0, labelRoom, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(labelFont()).elidedText(label_, Qt::ElideRight, labelRoom));

    const double f = SliderMath::fraction(value_, range_.lower, range_.upper);
    // Past either end the fill and knob run on; only a drawable width is kept.
    const double x = std::clamp(f, -1e3, 1e3) * slider.width();
    const double midY = slider.center().y();
    const QRectF track(slider.left(), midY - 3, slider.width(), 6);
    KitPaint::fillAndStroke(painter, KitPaint::roundedRect(track, 3), pal().well, pal().line);
    const QPainterPath fill =
        KitPaint::roundedRect(QRectF(slider.left(), midY - 3, std::max(x, 6.0), 6), 3);
    KitPaint::shadow(painter, fill, pal().glow, 4, {0, 0});
    painter.fillPath(fill, pal().accent);

    const QPointF knob(slider.left() + x, midY);
    QPainterPath circle;
    circle.addEllipse(knob, 8.5, 8.5);
    KitPaint::shadow(painter, circle, pal().glow, 4, {0, 1});
    painter.fillPath(circle, pal().bgTop);
    painter.setPen(QPen(pal().accent, 2));
    painter.setBrush(Qt::NoBrush);
    // With a pen 2 wide, a ring of radius 7.5 spans 6.5 to 8.5, exactly covering the rim of the
    // filled disc.
    painter.drawEllipse(knob, 7.5, 7.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pal().accent);
    painter.drawEllipse(knob, 2.5, 2.5);

    const QRectF badge = badgeRect();
    const QFontMetricsF metrics(badgeFont());
    const QString text = SliderMath::badgeText(value_, unit_);
    const double content = metrics.horizontalAdvance(text) + 14;
    // The chip hugs the text with 7 on each side and is centred in the fixed badge slot, so its
    // centre stays put as the text changes length.
    const QRectF chip(badge.center().x() - content / 2, badge.top(), content, badge.height());
    KitPaint::fillAndStroke(painter, KitPaint::roundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 6),
                            pal().well, pal().line);
    painter.setFont(badgeFont());
    painter.setPen(pal().ink);
    painter.drawText(chip, Qt::AlignCenter, text);
}

QRectF VelSliderRow::clickArea() const {
    // The knob runs half its width past either end of the track.
    return sliderRect().adjusted(-10, -1, 10, 1);
}

void VelSliderRow::chooseAt(double x) {
    const QRectF slider = sliderRect();
    // The offset is measured from the track's left edge; a drag past either end clamps to that
    // end's value.
    choose(SliderMath::valueAt(x - slider.left(), slider.width(), range_.lower, range_.upper,
                               range_.step));
}

void VelSliderRow::choose(double next) {
    // Only a new stepped value is worth a write.
    if (next == value_)
        return;
    value_ = next;
    update();
    Q_EMIT valueChanged(next);
}

void VelSliderRow::mousePressEvent(QMouseEvent* event) {
    // Presses are tested against the track itself, not the wider clickArea, and choose a value at
    // once, so the base's press tracking is not used here.
    if (event->button() != Qt::LeftButton || !sliderRect().contains(event->position())) {
        event->ignore();
        return;
    }
    // The drag lasts until the left button is released; moves only choose values while that button
    // is held.
    dragging_ = true;
    chooseAt(event->position().x());
}

void VelSliderRow::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        chooseAt(event->position().x());
}

void VelSliderRow::keyPressEvent(QKeyEvent* event) {
    const auto step = [&](int steps) {
        choose(SliderMath::stepped(value_, steps, range_.lower, range_.upper, range_.step));
    };
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        // With range 0–100, step 5 and value 42, Left gives 40 and Right gives 45, since stepped
        // first moves to the neighbouring multiple.
        return step(-1);
    case Qt::Key_Right:
    case Qt::Key_Up:
        return step(1);
    case Qt::Key_PageDown:
        return step(-10);
    case Qt::Key_PageUp:
        return step(10);
    case Qt::Key_Home:
        // Home and End skip stepping, so a bound that is not a multiple of step can still be
        // reached.
        return choose(range_.lower);
    case Qt::Key_End:
        return choose(range_.upper);
    default:
        KitWidget::keyPressEvent(event);
    }
}

void VelSliderRow::mouseReleaseEvent(QMouseEvent* event) {
    // A release only ends the drag, because the press and the moves have already chosen the value;
    // nothing is emitted here.
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

} // namespace vellaro
