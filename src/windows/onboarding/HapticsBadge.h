#pragma once

#include "model/Pal.h"
#include "platform/time/Scheduler.h"
#include "windows/onboarding/PageTasks.h"

#include <QWidget>

namespace vellaro {

// The done page's badge: a ring with the accent dot on its upper right,
// which grows in from nothing, on the scheduler's time.
class HapticsBadge : public QWidget {
    Q_OBJECT
public:
    HapticsBadge(const Pal& pal, bool reduceMotion, Scheduler& scheduler,
                 QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void grow(Scheduler::TimePoint start);

    QColor ring_;
    QColor dot_;
    Scheduler& scheduler_;
    PageTasks growth_;
    double dotScale_ = 1;
};

} // namespace vellaro
