#pragma once

#include "model/Pal.h"
#include "platform/time/Scheduler.h"
#include "windows/onboarding/PageTasks.h"

#include <QImage>
#include <QWidget>
#include <optional>

namespace vellaro {

// The explain page's mouse in the accent, wiggling now and then while it is
// shown, unless motion is reduced; on the scheduler's time.
class HapticsMouseSymbol : public QWidget {
    Q_OBJECT
public:
    HapticsMouseSymbol(const Pal& pal, bool reduceMotion, Scheduler& scheduler,
                       QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void wiggle();

    QColor tint_;
    QImage symbol_; // rendered once per pixel ratio, turned on each paint
    const bool reduceMotion_;
    Scheduler& scheduler_;
    Scheduler::TimePoint start_;
    std::optional<PageTasks> wiggle_; // while shown
    double angle_ = 0;
};

} // namespace vellaro
