#pragma once

#include "features/workspaces/CatalogRefresh.h"
#include "features/workspaces/WindowWalk.h"
#include "features/workspaces/Workspace.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace vellaro {

class AppCatalog;
class AppLauncher;
class RestoreRun;
class RunningApps;
class Scheduler;
class WindowAccess;

// Puts saved workspaces back on screen, one restore at a time: a new restore
// cancels the one still running, which then launches, moves and reports
// nothing more. Main thread only.
class RestoreEngine {
public:
    // What a restore works with. All of it outlives the restore engine.
    struct Services {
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
        // Before the first pass; none goes ahead with what access knows.
        CatalogRefresh refreshCatalog = {};
    };

    explicit RestoreEngine(Services services);
    ~RestoreEngine();
    RestoreEngine(const RestoreEngine&) = delete;
    RestoreEngine& operator=(const RestoreEngine&) = delete;

    // Returns at once; the restore goes on from the event loop.
    void restore(const Workspace& workspace);

private:
    Services services_;
    std::shared_ptr<RestoreRun> current_;
};

} // namespace vellaro
