/*
 * Implements Scheduler with one single-shot QTimer per task, kept by id in timers_ so that cancel
 * can stop it.
 */
#include "platform/time/QtScheduler.h"

#include <QTimer>

namespace vellaro {

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {}

QtScheduler::~QtScheduler() = default;

Scheduler::TimePoint QtScheduler::now() const {
    return Clock::now();
}

Scheduler::TaskId QtScheduler::schedule(Duration delay, std::function<void()> task) {
    const TaskId id = nextId_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // Rounded up so the timer never fires early: a delay of 1.2 ms waits 2 ms, and a negative
    // delay becomes 0.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(delay);
    timer->setInterval(std::max<std::chrono::milliseconds>(ms, std::chrono::milliseconds(0)));
    connect(timer, &QTimer::timeout, this, [this, id, task = std::move(task)] {
        auto it = timers_.find(id);
        // An id no longer in timers_ was cancelled. The entry is erased before the task runs, so a
        // task that cancels its own id does nothing.
        if (it == timers_.end())
            return;
        // deleteLater, because this timer is still emitting timeout.
        it->second->deleteLater();
        timers_.erase(it);
        task();
    });
    timers_.emplace(id, timer);
    timer->start();
    return id;
}

void QtScheduler::cancel(TaskId id) {
    auto it = timers_.find(id);
    if (it == timers_.end())
        return;
    it->second->stop();
    // deleteLater rather than delete, since cancel may be called from within a timeout handler.
    it->second->deleteLater();
    timers_.erase(it);
}

} // namespace vellaro
