#pragma once

#include "platform/files/MountTable.h"
#include "platform/time/Scheduler.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace vellaro {

// The one way to work that touches a person's paths: a stat, a listing, a
// read or a decode of what another program wrote, a launch. The work runs on
// a lane of threads for the mount that holds `path`, so a mount that stops
// answering holds only its own lane; the answer comes back later on the
// main thread, never at once. Nothing joins these threads as the program
// ends: quitting never waits for a lane.
//
// A lane whose oldest running job has not ended within `stuckAfter` is
// stuck: that job, a new request to it, and the work still waiting in it
// are answered "not answering" instead of waiting. It answers again once
// its jobs end.
// Work that touches no path goes on platform/time/AbandonablePool and never
// waits behind a lane. Main thread.
class PathLanes {
public:
    static constexpr std::chrono::milliseconds defaultStuckAfter{3000};
    static constexpr int defaultThreadsPerLane = 3;
    // How long the mount table read last is trusted before it is read again.
    static constexpr std::chrono::milliseconds mountTableAge{2000};

    struct Options {
        std::chrono::milliseconds stuckAfter = defaultStuckAfter;
        int threadsPerLane = defaultThreadsPerLane;
        std::function<MountTable()> readMountTable = [] { return MountTable::readOwn(); };
    };

    PathLanes(Scheduler& scheduler, Options options);
    explicit PathLanes(Scheduler& scheduler) : PathLanes(scheduler, Options{}) {}
    // Waits for the jobs still running: the program's lanes are never destroyed.
    ~PathLanes();
    PathLanes(const PathLanes&) = delete;
    PathLanes& operator=(const PathLanes&) = delete;

    // The mount whose lane `path` goes to.
    QString laneOf(const QString& path);
    // Whether that lane is stuck now.
    bool isStuck(const QString& path);

    // Runs `work` on the lane of `path`'s mount, then `answer` with its
    // result on the main thread while `context` lives. `notAnswering` runs
    // instead (also later, on the main thread) when that lane is known to
    // be stuck, and for work still waiting when it turns out stuck: such
    // work never runs. Work that has started and not ended within
    // `stuckAfter` is told `notAnswering` too; its answer still follows
    // should it end, so a caller that must not act late ignores it.
    template <typename Work, typename Answer>
    void run(const QString& path, QObject* context, Work work, Answer answer,
             std::function<void()> notAnswering = {}) {
        using Result = std::invoke_result_t<Work&>;
        if constexpr (std::is_void_v<Result>) {
            runJob(path, context, std::move(work), std::move(answer), std::move(notAnswering));
        } else {
            auto result = std::make_shared<std::optional<Result>>();
            runJob(
                path, context,
                [work = std::move(work), result]() mutable { result->emplace(work()); },
                [answer = std::move(answer), result]() mutable { answer(std::move(**result)); },
                std::move(notAnswering));
        }
    }

private:
    friend class PathLanesTestAccess;
    struct State;
    // Jobs started on the lane of `path` whose end has not come back yet.
    std::size_t runningOn(const QString& path);
    void runJob(const QString& path, QObject* context, std::function<void()> work,
                std::function<void()> answer, std::function<void()> notAnswering);

    std::shared_ptr<State> state_;
};

// The program's lanes: made on first use, never destroyed.
PathLanes& pathLanes();

} // namespace vellaro
