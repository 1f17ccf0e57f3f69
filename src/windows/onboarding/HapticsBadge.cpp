/*
 * Draws the done page's badge and grows its accent dot from nothing to full size over
 * growDuration. grow() recomputes the eased scale from the scheduler's clock and reschedules
 * itself through growth_ until progress reaches 1. With reduced motion it never runs, and the dot
 * keeps its full default scale.
 */
#include "windows/onboarding/HapticsBadge.h"

#include <QEasingCurve>
#include <QPainter>
#include <algorithm>
#include <chrono>

namespace vellaro {

namespace {

constexpr std::chrono::milliseconds frame{16};
constexpr std::chrono::milliseconds growDuration{220};
constexpr double ringSide = 54, ringWidth = 3, dotSide = 13, dotOffset = 20;

} // namespace

HapticsBadge::HapticsBadge(const Pal& pal, bool reduceMotion, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), ring_(pal.ink), dot_(pal.accent), scheduler_(scheduler), growth_(scheduler) {
    setFixedSize(int(ringSide) + 2, int(ringSide) + 2);
    if (!reduceMotion)
        grow(scheduler_.now());
}

void HapticsBadge::grow(Scheduler::TimePoint start) {
    // Progress is elapsed time over 220 ms: 110 ms in gives 0.5.
    const double progress = std::chrono::duration<double>(scheduler_.now() - start) / growDuration;
    dotScale_ =
        progress >= 1.0
            ? 1.0
            : std::max(0.00001, QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress));
    update();
    if (progress >= 1.0)
        return;
    // The last step lands on the end: after growDuration the dot is whole.
    const Scheduler::Duration left = start + growDuration - scheduler_.now();
    // Example: at 210 ms only 10 ms remain, so the next step runs at 220 ms and sets the scale to
    // exactly 1.
    growth_.after(std::min<Scheduler::Duration>(frame, left), [this, start] { grow(start); });
}

void HapticsBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // A radius of 25.5 keeps the 3 px stroke inside the 54 px ring.
    const double r = (ringSide - ringWidth) / 2;
    painter.setPen(QPen(ring_, ringWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, r, r);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot_);
    const double d = dotSide / 2 * dotScale_;
    painter.drawEllipse(centre + QPointF(dotOffset, -dotOffset), d, d);
}

} // namespace vellaro
