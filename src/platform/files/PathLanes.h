#pragma once

#include <QObject>
#include <QString>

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
class PathLanes {
public:
    // Runs `work` on the lane of `path`'s mount, then `answer` with its
    // result on the main thread while `context` lives. When that lane is
    // known to be stuck the work is not queued: `notAnswering` runs instead
    // (also later, on the main thread).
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
    void runJob(const QString& path, QObject* context, std::function<void()> work,
                std::function<void()> answer, std::function<void()> notAnswering);
};

// The program's lanes: made on first use, never destroyed.
PathLanes& pathLanes();

} // namespace vellaro
