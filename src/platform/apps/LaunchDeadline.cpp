/*
 * Holds one launch's callback until its first outcome. start makes the deadline and schedules a
 * task that tells notAnswering after the patience; the first tell cancels that task and calls the
 * callback, and later ones only log.
 */
#include "platform/apps/LaunchDeadline.h"

#include "platform/apps/Logging.h"

namespace vellaro {

std::shared_ptr<LaunchDeadline> LaunchDeadline::start(Scheduler& scheduler, QString what,
                                                      QObject* context, Done done) {
    auto deadline =
        std::make_shared<LaunchDeadline>(scheduler, std::move(what), context, std::move(done));
    // The task holds no launch alive: one that ended before has nothing left to say.
    deadline->timer_ = scheduler.schedule(patience, [weak = std::weak_ptr(deadline)] {
        if (const std::shared_ptr<LaunchDeadline> self = weak.lock()) {
            // Zeroed first so tell does not cancel the task that is running.
            self->timer_ = 0;
            self->tell({LaunchOutcome::State::notAnswering, {}});
        }
    });
    return deadline;
}

LaunchDeadline::LaunchDeadline(Scheduler& scheduler, QString what, QObject* context, Done done)
    : scheduler_(scheduler), what_(std::move(what)), context_(context), done_(std::move(done)) {}

void LaunchDeadline::tell(const LaunchOutcome& outcome) {
    using State = LaunchOutcome::State;
    // Only a late start or failure is logged; a late notAnswering is dropped.
    if (told_) {
        if (outcome.state == State::started)
            qCInfo(lcApps).noquote() << QStringLiteral("%1 started after all").arg(what_);
        else if (outcome.state == State::failed)
            qCInfo(lcApps).noquote() << QStringLiteral("%1 could not be started after all: %2")
                                            .arg(what_, outcome.error);
        return;
    }
    told_ = true;
    if (timer_) {
        scheduler_.cancel(timer_);
        timer_ = 0;
    }
    if (outcome.state == State::notAnswering)
        qCWarning(lcApps).noquote() << QStringLiteral("%1 is not answering").arg(what_);
    // Moved out before the call, so a tell made from inside `done` finds told_ set and no callback
    // left.
    const Done done = std::move(done_);
    done_ = nullptr;
    // The QPointer is null once the context is destroyed, and then nothing is passed on.
    if (context_ && done)
        done(outcome);
}

} // namespace vellaro
