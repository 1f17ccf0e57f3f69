/*
 * Draws a rounded track with an accent bar whose width follows a progress fraction, and eases the
 * bar toward each new fraction. setFraction stores the fraction and, while the widget is visible,
 * records the drawn value, the target and the start time, then schedules easeStep 16 ms later
 * through the scheduler. Each step draws a new value and schedules the next until 200 ms have
 * passed. paintEvent draws displayed_, the animated value, while barWidth uses the settled
 * fraction. frame_ holds the pending task so that stopEasing and the destructor can cancel it.
 */
#include "windows/updates/ProgressCapsule.h"

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <utility>

namespace vellaro {

namespace {

constexpr auto easing = std::chrono::milliseconds(200);
constexpr auto frame = std::chrono::milliseconds(16);

// Cubic ease-out: fast at first, slowing toward the end; t = 0.5 gives 1 - 0.125 = 0.875.
qreal easedOut(qreal t) {
    const qreal left = 1 - t;
    return 1 - left * left * left;
}

} // namespace

ProgressCapsule::ProgressCapsule(const Pal& pal, int height, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), pal_(pal), scheduler_(scheduler) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

ProgressCapsule::~ProgressCapsule() {
    // Cancels any pending frame, whose task calls easeStep on this widget.
    stopEasing();
}

qreal ProgressCapsule::shown(std::optional<double> fraction) {
    // An unknown fraction draws as a fixed 0.08; known ones are clamped, so 1.4 draws as 1 and
    // -0.2 as 0.
    return fraction ? std::clamp(*fraction, 0.0, 1.0) : 0.08;
}

void ProgressCapsule::setFraction(std::optional<double> fraction) {
    fraction_ = fraction;
    const qreal target = shown(fraction);
    // Any easing under way is dropped first, and the new one starts from where the bar is drawn
    // now, not from the old target.
    stopEasing();
    // A hidden capsule jumps straight to the target and starts no frames.
    if (!isVisible()) {
        displayed_ = target;
        return;
    }
    from_ = displayed_;
    to_ = target;
    started_ = scheduler_.now();
    frame_ = scheduler_.schedule(frame, [this] { easeStep(); });
}

void ProgressCapsule::stopEasing() {
    if (frame_)
        scheduler_.cancel(*std::exchange(frame_, std::nullopt));
}

void ProgressCapsule::easeStep() {
    // The task that called this step has run, so its id is cleared before a new one may be stored.
    frame_.reset();
    // Elapsed time over 200 ms, capped at 1; after 100 ms t = 0.5, so displayed_ is 87.5 % of the
    // way from from_ to to_.
    const qreal t =
        std::min<qreal>(1, std::chrono::duration<qreal>(scheduler_.now() - started_) / easing);
    displayed_ = from_ + (to_ - from_) * easedOut(t);
    update();
    if (t < 1)
        frame_ = scheduler_.schedule(frame, [this] { easeStep(); });
}

qreal ProgressCapsule::barWidth() const {
    return std::max<qreal>(6, width() * shown(fraction_));
}

void ProgressCapsule::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal round = track.height() / 2;
    painter.setBrush(pal_.well);
    painter.setPen(QPen(pal_.line, 1));
    painter.drawRoundedRect(track, round, round);
    QRectF bar = QRectF(rect());
    // The same 6 px floor as barWidth, but applied to the animated value.
    bar.setWidth(std::max<qreal>(6, width() * displayed_));
    QColor glow = pal_.glow;
    // The halo is a third as opaque as the palette's glow and reaches 1.5 px past the bar on every
    // side.
    glow.setAlphaF(glow.alphaF() / 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawRoundedRect(bar.adjusted(-1.5, -1.5, 1.5, 1.5), round + 1.5, round + 1.5);
    painter.setBrush(pal_.accent);
    painter.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);
}

} // namespace vellaro
