#include "ui/KitWidget.h"

#include "ui/KitPaint.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vellaro {

namespace {

constexpr double ringWidth = 2, ringGap = 2;

} // namespace

KitWidget::KitWidget(const Pal& pal, QWidget* parent) : QWidget(parent), pal_(pal) {
    setFocusPolicy(Qt::NoFocus);
}

void KitWidget::setPal(const Pal& pal) {
    if (pal == pal_)
        return;
    pal_ = pal;
    update();
    // Rows hold other kit widgets, and callers embed theirs: all follow.
    for (KitWidget* inner : findChildren<KitWidget*>()) {
        inner->pal_ = pal;
        inner->update();
    }
}

void KitWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !clickable() ||
        !clickArea().contains(event->position())) {
        event->ignore();
        return;
    }
    pointerPress_ = true;
    pressed_ = true;
    update();
}

void KitWidget::mouseMoveEvent(QMouseEvent* event) {
    // As a Qt button: pressed while the held pointer is over the control,
    // again when it comes back.
    const bool inside = pointerPress_ && clickArea().contains(event->position());
    if (pointerPress_ && pressed_ != inside) {
        pressed_ = inside;
        update();
    }
}

void KitWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pointerPress_)
        return;
    pointerPress_ = false;
    pressed_ = false;
    update();
    if (clickable() && clickArea().contains(event->position()))
        clickedAt(event->position());
}

bool KitWidget::showsFocusRing() const {
    return (hasFocus() && keyboardFocus_) ||
           (ringChild_ && ringChild_->hasFocus() && childKeyboardFocus_);
}

void KitWidget::drawFocusRingFor(QWidget& child) {
    ringChild_ = &child;
    // Shown from the start: the focus a window hands its first control
    // arrives as the window's own activation.
    childKeyboardFocus_ = true;
    child.installEventFilter(this);
}

bool KitWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ringChild_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // As for the kit's own controls, but the focus a window hands its
        // first control shows too: keys go there from the start.
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::MouseFocusReason:
            childKeyboardFocus_ = false;
            break;
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
            break;
        default:
            childKeyboardFocus_ = true;
        }
        update();
        break;
    case QEvent::KeyPress:
        if (!childKeyboardFocus_) {
            childKeyboardFocus_ = true;
            update();
        }
        break;
    case QEvent::FocusOut:
        update();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void KitWidget::takeKeyboardFocus() {
    setFocusPolicy(Qt::TabFocus);
}

QPainterPath KitWidget::focusRing() const {
    const QRectF bounds =
        QRectF(rect()).adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2);
    const QRectF around = clickArea().adjusted(-ringGap, -ringGap, ringGap, ringGap) & bounds;
    return KitPaint::roundedRect(around, 8 + ringGap);
}

bool KitWidget::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Drawn over whatever the control painted, still inside its paint event.
    if (event->type() == QEvent::Paint && showsFocusRing())
        paintFocusRing();
    return handled;
}

void KitWidget::paintFocusRing() {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ring = pal_.accent;
    ring.setAlphaF(0.75f);
    painter.setPen(QPen(ring, ringWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(focusRing());
}

void KitWidget::keyPressEvent(QKeyEvent* event) {
    if (focusPolicy() == Qt::NoFocus || !clickable()) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        if (!event->isAutoRepeat()) {
            keyboardFocus_ = true;
            pressed_ = true;
            update();
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        keyboardFocus_ = true;
        update();
        activate();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void KitWidget::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space || event->isAutoRepeat() || !pressed_) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    pressed_ = false;
    update();
    if (clickable())
        activate();
}

void KitWidget::focusInEvent(QFocusEvent* event) {
    // A click does not focus a control; a window coming back keeps the ring
    // it had.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        keyboardFocus_ = true;
        break;
    case Qt::MouseFocusReason:
        keyboardFocus_ = false;
        break;
    default:
        break;
    }
    update();
    QWidget::focusInEvent(event);
}

void KitWidget::focusOutEvent(QFocusEvent* event) {
    // A pointer press outlives the focus (a click never takes it); a held
    // Space does not.
    if (!pointerPress_)
        pressed_ = false;
    update();
    QWidget::focusOutEvent(event);
}

} // namespace vellaro
