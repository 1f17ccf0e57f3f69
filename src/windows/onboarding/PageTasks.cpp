/*
 * Keeps the scheduler ids of a page's pending tasks so the destructor can cancel them; each task
 * removes its own id before it runs.
 */
#include "windows/onboarding/PageTasks.h"

#include <algorithm>
#include <memory>

namespace vellaro {

PageTasks::~PageTasks() {
    for (Scheduler::TaskId id : pending_)
        scheduler_.cancel(id);
}

void PageTasks::after(Scheduler::Duration delay, std::function<void()> task) {
    // The id is shared because the closure is built before `schedule` returns the id it must
    // erase.
    auto id = std::make_shared<Scheduler::TaskId>(0);
    *id = scheduler_.schedule(delay, [this, id, task = std::move(task)] {
        std::erase(pending_, *id);
        task();
    });
    pending_.push_back(*id);
}

void PageTasks::every(Scheduler::Duration interval, std::function<void()> task) {
    after(interval, [this, interval, task] {
        task();
        every(interval, task);
    });
}

} // namespace vellaro
