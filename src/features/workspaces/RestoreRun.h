#pragma once

#include "core/CapturedWindow.h"
#include "core/MatchReport.h"
#include "features/workspaces/RecordedLaunch.h"
#include "features/workspaces/RestoreEngine.h"
#include "features/workspaces/Workspace.h"
#include "platform/apps/AppLauncher.h"
#include "platform/time/Scheduler.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QSet>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace vellaro {

// One restore of one workspace: a first pass over the windows that are
// open, the launch of what is missing, then passes on a cadence until every
// window is placed or the time is up, and the report. What a launch needs of
// the person's paths (the recorded program, its documents) is looked at off
// the main thread; a program whose look or start has not answered within
// LaunchDeadline::patience is told as not answering, and the restore goes
// on without it. Once cancelled it launches, writes and reports nothing
// more. Main thread; it keeps itself alive while a walk or a sleep is
// pending.
class RestoreRun : public std::enable_shared_from_this<RestoreRun> {
public:
    static constexpr Scheduler::Duration loopTime = std::chrono::seconds(15);
    static constexpr Scheduler::Duration fastPhase = std::chrono::seconds(5);
    static constexpr Scheduler::Duration fastInterval = std::chrono::milliseconds(600);
    static constexpr Scheduler::Duration slowInterval = std::chrono::seconds(1);

    RestoreRun(const RestoreEngine::Services& services, Workspace workspace);

    void start();
    void cancel();

private:
    using AfterPass = std::function<void(const MatchReport&)>;

    void pass(AfterPass then);
    MatchReport apply(const QList<LiveWindow>& live);
    QRectF placed(const QRectF& frame) const;
    void launchMissing(const MatchReport& firstPass);
    void lookAt(std::size_t app, const QList<QUrl>& documents);
    void looked(std::size_t app, const RecordedLaunch& found);
    void notAnswering(std::size_t app);
    void launch(const AppRecord& app, const RecordedLaunch& found);
    AppLauncher::Done toldOnFailure(const QString& bundleID) const;
    void startLoop();
    void loop();
    void finish();

    const RestoreEngine::Services& services_;
    const Workspace workspace_;
    std::vector<CapturedWindow> captured_;
    std::vector<bool> minimized_;
    QSet<QString> bundleIDs_;
    QList<QRect> screens_;
    std::set<std::int64_t> applied_;
    Scheduler::TimePoint loopStart_{};
    Scheduler::TaskId sleep_ = 0;
    // The apps whose paths are being looked at, by index in the workspace.
    std::set<std::size_t> looking_;
    Scheduler::TaskId lookDeadline_ = 0;
    // The launches' context: they tell nothing once the run is gone.
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
    bool cancelled_ = false;
};

} // namespace vellaro
