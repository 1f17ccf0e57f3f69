#pragma once

#include "platform/apps/LaunchOutcome.h"
#include "platform/time/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace vellaro {

// Passes one launch's outcome on, once: its own, or "not answering" when that
// has not come within the patience (a program or folder on a mount that
// stopped answering). What comes after that is only logged, so the person is
// never told two things. Nothing is passed on once `context` is gone. Main
// thread.
class LaunchDeadline {
public:
    using Done = std::function<void(const LaunchOutcome&)>;

    static constexpr Scheduler::Duration patience = std::chrono::seconds(4);

    // `what` names the launch in the log.
    static std::shared_ptr<LaunchDeadline> start(Scheduler& scheduler, QString what,
                                                 QObject* context, Done done);

    LaunchDeadline(Scheduler& scheduler, QString what, QObject* context, Done done);
    LaunchDeadline(const LaunchDeadline&) = delete;
    LaunchDeadline& operator=(const LaunchDeadline&) = delete;

    // The first call passes `outcome` on; later ones only log it.
    void tell(const LaunchOutcome& outcome);

    QObject* context() const { return context_; }

private:
    Scheduler& scheduler_;
    QString what_;
    QPointer<QObject> context_;
    Done done_;
    Scheduler::TaskId timer_ = 0;
    bool told_ = false;
};

} // namespace vellaro
