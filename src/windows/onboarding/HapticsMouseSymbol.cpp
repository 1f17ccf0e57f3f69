/*
 * Draws the mouse symbol in the accent colour, turned about its centre by angle_, and drives a
 * periodic wiggle while the widget is shown. showEvent starts a PageTasks and records the cycle's
 * start time; hideEvent destroys it, which drops the pending step. wiggle() works out the angle
 * from where the clock stands in the 2400 ms cycle, then reschedules itself.
 */
#include "windows/onboarding/HapticsMouseSymbol.h"

#include "model/SymbolCatalog.h"

#include <QPainter>
#include <chrono>
#include <cmath>
#include <numbers>

namespace vellaro {

namespace {

constexpr int symbolSide = 52;
constexpr std::chrono::milliseconds wiggleCycle{2400};
constexpr std::chrono::milliseconds frame{16};
constexpr double wiggleDegrees = 9;
// The share of each cycle spent shaking; the rest is still.
constexpr double shakeShare = 0.3;

} // namespace

HapticsMouseSymbol::HapticsMouseSymbol(const Pal& pal, bool reduceMotion, Scheduler& scheduler,
                                       QWidget* parent)
    : QWidget(parent), tint_(pal.accent), reduceMotion_(reduceMotion), scheduler_(scheduler) {
    setFixedSize(symbolSide + 8, symbolSide + 8);
}

void HapticsMouseSymbol::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (reduceMotion_ || wiggle_)
        return;
    // Each new show restarts the cycle, so it begins with a shake.
    start_ = scheduler_.now();
    wiggle_.emplace(scheduler_);
    wiggle();
}

void HapticsMouseSymbol::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    wiggle_.reset();
}

// A shake at the start of each cycle, then still until the next one.
void HapticsMouseSymbol::wiggle() {
    const Scheduler::Duration intoCycle = (scheduler_.now() - start_) % wiggleCycle;
    // t spans the shaking share of the cycle: 0.3 × 2400 = 720 ms maps to 0..1, and any t of 1 or
    // more is still.
    const double t = std::chrono::duration<double>(intoCycle) / wiggleCycle / shakeShare;
    // Two sine periods damped by (1 - t). At 90 ms, t = 0.125 and the angle is 9 × 1 × 0.875 =
    // 7.875 degrees.
    const double angle = t >= 1 ? 0 : wiggleDegrees * std::sin(t * 4 * std::numbers::pi) * (1 - t);
    // Repaints only when the angle changes, so the still part of the cycle causes no paints.
    if (angle != angle_) {
        angle_ = angle;
        update();
    }
    const Scheduler::Duration next =
        t >= 1 ? Scheduler::Duration(wiggleCycle) - intoCycle : Scheduler::Duration(frame);
    wiggle_->after(next, [this] { wiggle(); });
}

void HapticsMouseSymbol::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal ratio = devicePixelRatioF();
    // Re-renders the image whenever the widget's pixel ratio differs from the cached image's, so
    // the symbol stays sharp at that ratio.
    if (symbol_.isNull() || symbol_.devicePixelRatio() != ratio) {
        symbol_ = SymbolCatalog::image(QStringLiteral("computermouse"),
                                       int(std::lround(symbolSide * ratio)), tint_);
        symbol_.setDevicePixelRatio(ratio);
    }
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(angle_);
    painter.drawImage(QPointF(-symbolSide / 2.0, -symbolSide / 2.0), symbol_);
}

} // namespace vellaro
