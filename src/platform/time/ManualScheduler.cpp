/*
 * Keeps tasks in a map ordered by due time and id, and runs them only when advance moves its
 * virtual clock.
 */
#include "platform/time/ManualScheduler.h"

#include <algorithm>

namespace vellaro {

Scheduler::TaskId ManualScheduler::schedule(Duration delay, std::function<void()> task) {
    const TaskId id = nextId_++;
    // A negative delay is clamped to zero, so the task is due now.
    tasks_.emplace(std::make_pair(now_ + std::max(delay, Duration::zero()), id), std::move(task));
    return id;
}

void ManualScheduler::cancel(TaskId id) {
    std::erase_if(tasks_, [id](const auto& entry) { return entry.first.second == id; });
}

void ManualScheduler::advance(Duration by) {
    const TimePoint end = now_ + by;
    while (!tasks_.empty() && tasks_.begin()->first.first <= end) {
        // Extracted before it runs, so a task may schedule or cancel; a task it schedules within
        // the window also runs during this advance.
        auto node = tasks_.extract(tasks_.begin());
        now_ = node.key().first;
        node.mapped()();
    }
    now_ = end;
}

} // namespace vellaro
