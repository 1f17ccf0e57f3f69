#pragma once

#include "model/Pal.h"
#include "platform/time/Scheduler.h"
#include "windows/restorereport/RestoreReportContent.h"

#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>

namespace vellaro {

class RestoreReportView;

// Shows how a restore (or a capture) went for four seconds, centred 24 px
// under the top of the main monitor's usable area and never wider than it,
// in the console-style windows' palette. A new report replaces the one on
// screen at once and gets its own four seconds. Main thread only.
class RestoreReportHUD {
public:
    struct Services {
        Scheduler& scheduler;
        // The usable area of the monitor the report goes on; an empty
        // rectangle leaves the panel where it was created.
        std::function<QRect()> visibleFrame;
        // Whether a compositing manager runs: the panel is then translucent.
        std::function<bool()> compositing;
        // The palette the console-style windows show now.
        std::function<Pal()> pal;
    };

    static constexpr Scheduler::Duration showTime = std::chrono::seconds(4);

    explicit RestoreReportHUD(Services services);
    ~RestoreReportHUD();

    void show(const QString& name, std::int64_t restored, std::int64_t total);

private:
    friend struct RestoreReportHUDTestAccess;

    Services services_;
    std::unique_ptr<RestoreReportView> panel_;
    Scheduler::TaskId hideTask_ = 0;
};

} // namespace vellaro
