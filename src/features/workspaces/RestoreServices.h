#pragma once

#include "features/workspaces/WindowWalk.h"

#include <QString>
#include <cstdint>
#include <functional>

class QObject;

namespace vellaro {

class AppCatalog;
class AppLauncher;
class RunningApps;
class Scheduler;
class WindowAccess;

// What a restore works with. All of it outlives the restore engine.
struct RestoreServices {
    // Shows the report of a finished restore: name, restored, total.
    using Report = std::function<void(const QString&, std::int64_t, std::int64_t)>;
    // Runs `work`, a look at the person's `path`, off the main thread, then
    // `answer` on it while `context` lives, or `notAnswering` when the path's
    // mount is known to be stuck.
    using PathWork =
        std::function<void(const QString& path, QObject* context, std::function<void()> work,
                           std::function<void()> answer, std::function<void()> notAnswering)>;

    const WindowAccess& access;
    WindowWalk walk;
    const AppCatalog& catalog;
    AppLauncher& launcher;
    const RunningApps& running;
    Scheduler& scheduler;
    Report report;
    // Tells the person what did not start: a program that is not answering.
    std::function<void(const QString&)> showFailure = {};
    // The program's path lanes when empty.
    PathWork pathWork = {};
};

} // namespace vellaro
