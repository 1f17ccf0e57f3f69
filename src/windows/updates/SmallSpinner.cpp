/*
 * Animates twelve ticks by moving step_ on through the scheduler while the widget is shown.
 * stepTask_ is 0 when no step is pending; showEvent checks it so a second show starts no second
 * chain, and hideEvent and the destructor cancel the pending step.
 */
#include "windows/updates/SmallSpinner.h"

#include <QPainter>
#include <utility>

namespace vellaro {

SmallSpinner::SmallSpinner(const QColor& color, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), color_(color), scheduler_(scheduler) {
    setFixedSize(sizeHint());
}

SmallSpinner::~SmallSpinner() {
    stop();
}

void SmallSpinner::showEvent(QShowEvent*) {
    if (stepTask_ == 0)
        scheduleStep();
}

void SmallSpinner::hideEvent(QHideEvent*) {
    stop();
}

void SmallSpinner::scheduleStep() {
    stepTask_ = scheduler_.schedule(stepInterval, [this] {
        // Cleared first because this task has run; scheduleStep below stores the next id.
        stepTask_ = 0;
        step_ = (step_ + 1) % 12;
        update();
        scheduleStep();
    });
}

void SmallSpinner::stop() {
    scheduler_.cancel(std::exchange(stepTask_, 0));
}

void SmallSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal outer = std::min(width(), height()) / 2.0;
    for (int i = 0; i < 12; ++i) {
        QColor tick = color_;
        // Opacity runs from 0.15 to 1 with each tick's distance behind step_: with step_ 3, tick 3
        // gets 0.15 and tick 2 gets 1.
        tick.setAlphaF(float(0.15 + 0.85 * ((i - step_ + 12) % 12) / 11.0));
        painter.setPen(QPen(tick, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Each tick runs from half the radius to 1 px inside the edge, and the painter then turns
        // 30° for the next.
        painter.drawLine(QPointF(0, -outer * 0.5), QPointF(0, -outer + 1));
        painter.rotate(30);
    }
}

} // namespace vellaro
