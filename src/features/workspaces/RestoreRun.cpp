/*
 * Runs one workspace restore as a chain of callbacks on the main thread. start flattens the saved
 * windows into captured_ and minimized_, optionally refreshes the catalog, and runs a first pass;
 * launchMissing then looks off-thread at each program with unmatched windows and launches it as
 * its answer arrives; startLoop repeats passes on the scheduler until every window is placed or
 * loopTime runs out, and finish reports. Each pass walks the live windows, matches them against
 * all of captured_ and moves only those not yet in applied_. Callbacks that must keep the run
 * alive hold shared_from_this, the rest hold a weak pointer, and they check cancelled_ before
 * acting.
 */
#include "features/workspaces/RestoreRun.h"

#include "core/WindowMatcher.h"
#include "features/workspaces/Logging.h"
#include "features/workspaces/RestoreAppEntry.h"
#include "features/workspaces/WindowAccess.h"
#include "platform/apps/AppCatalog.h"
#include "platform/apps/LaunchDeadline.h"
#include "platform/apps/RunningApps.h"
#include "platform/files/PathLanes.h"

namespace vellaro {

namespace {

// How far, on both axes, a window that meets no screen is set in from the first screen's top-left
// corner.
constexpr int offScreenInset = 60;

QString notAnsweringMessage(const QString& bundleID) {
    return QStringLiteral(u"\u201c%1\u201d is not answering").arg(bundleID);
}

} // namespace

RestoreRun::RestoreRun(const RestoreEngine::Services& services, Workspace workspace)
    : services_(services), workspace_(std::move(workspace)) {}

void RestoreRun::start() {
    qCInfo(lcWorkspaces).noquote() << QStringLiteral("Restoring workspace %1").arg(workspace_.name);
    // captured_ is numbered app by app, window by window in workspace order; launchMissing counts
    // the same way to map unmatched indices back to apps.
    for (const AppRecord& app : workspace_.apps) {
        bundleIDs_.insert(app.bundleID);
        for (const WindowRecord& window : app.windows) {
            captured_.push_back({app.bundleID, window.title, window.frame});
            minimized_.push_back(window.isMinimized);
        }
    }
    // Read once: every pass places windows against the same screens.
    for (const Monitor& monitor : services_.access.windowSystem().monitors())
        screens_.append(monitor.frame);

    // Holds the run strongly so the refresh's answer can still reach it; a cancel in between turns
    // it into a no-op.
    const auto firstPass = [self = shared_from_this()] {
        if (self->cancelled_)
            return;
        self->pass([self](const MatchReport& firstPass) { self->launchMissing(firstPass); });
    };
    // The passes name windows by the installed applications as read now; a
    // folder that does not answer in time is left out, and the refresh says so.
    if (services_.refreshCatalog)
        services_.refreshCatalog([firstPass](const QStringList&) { firstPass(); });
    else
        firstPass();
}

void RestoreRun::cancel() {
    cancelled_ = true;
    // Both ids are zeroed after cancelling so a later startLoop does not cancel the same task
    // again.
    for (Scheduler::TaskId* task : {&sleep_, &lookDeadline_}) {
        if (*task)
            services_.scheduler.cancel(*task);
        *task = 0;
    }
}

void RestoreRun::pass(AfterPass then) {
    // Targets are narrowed to the workspace's identifiers, so other programs' windows are neither
    // walked nor matched.
    const QList<SweepTarget> targets = services_.access.sweepTargets(bundleIDs_);
    services_.walk(targets, [self = shared_from_this(),
                             then = std::move(then)](const QList<LiveWindow>& live) {
        if (self->cancelled_)
            return;
        const MatchReport report = self->apply(live);
        // Checked again after apply, which stops early once cancelled, so a cancelled run never
        // goes on to launch or to another pass.
        if (!self->cancelled_)
            then(report);
    });
}

MatchReport RestoreRun::apply(const QList<LiveWindow>& live) {
    std::vector<CapturedWindow> liveWindows;
    liveWindows.reserve(std::size_t(live.size()));
    for (const LiveWindow& window : live)
        liveWindows.push_back(window.window);
    // Every captured window takes part in matching, placed or not, so captured indices stay
    // stable; already placed ones are skipped below.
    const MatchReport report = WindowMatcher::match(captured_, liveWindows, true);
    for (const WindowMatch& match : report.matches) {
        // A window placed once stays where the user may have moved it since.
        if (applied_.contains(match.capturedIndex))
            continue;
        if (cancelled_)
            break;
        const auto index = std::size_t(match.capturedIndex);
        const QRect frame = placed(captured_[index].frame).toRect();
        // A refused frame keeps the index out of applied_, so the next pass tries that window
        // again.
        if (services_.access.applyFrame(frame, live[qsizetype(match.liveIndex)].box,
                                        minimized_[index]))
            applied_.insert(match.capturedIndex);
        else
            qCCritical(lcWorkspaces).noquote()
                << QStringLiteral("Frame apply refused: %1").arg(captured_[index].title);
    }
    return report;
}

QRectF RestoreRun::placed(const QRectF& frame) const {
    // With no screens read at start, frames are used as saved.
    if (screens_.isEmpty())
        return frame;
    for (const QRect& screen : screens_)
        if (frame.intersects(QRectF(screen)))
            return frame;
    // A frame meeting no screen keeps its size and moves to the inset corner: a frame at (-3000,
    // 200) with the first screen at (0, 0) lands at (60, 60).
    const QPointF corner =
        QPointF(screens_.first().topLeft()) + QPointF(offScreenInset, offScreenInset);
    return QRectF(corner, frame.size());
}

void RestoreRun::launchMissing(const MatchReport& firstPass) {
    const std::set<std::int64_t> unmatched(firstPass.unmatchedCaptured.begin(),
                                           firstPass.unmatchedCaptured.end());
    std::vector<std::pair<std::size_t, QList<QUrl>>> missing;
    std::int64_t index = 0;
    for (std::size_t app = 0; app < workspace_.apps.size(); ++app) {
        bool isMissing = false;
        QList<QUrl> documents;
        for (const WindowRecord& window : workspace_.apps[app].windows) {
            // index advances for every saved window, matched or not, in the order start filled
            // captured_, so it names the same window.
            if (unmatched.contains(index++)) {
                isMissing = true;
                // Only unmatched windows' documents are passed on; an app whose windows all
                // matched is not launched.
                if (window.documentURL)
                    documents.append(*window.documentURL);
            }
        }
        if (isMissing) {
            // Every missing app is in looking_ before any look starts, so an answer that comes
            // back at once cannot find looking_ empty and start the loop early.
            looking_.insert(app);
            missing.emplace_back(app, std::move(documents));
        }
    }
    if (missing.empty()) {
        // Nothing to launch: go straight to the placement passes.
        startLoop();
        return;
    }
    for (const auto& [app, documents] : missing) {
        // An answer may run other work (a newer restore) before it returns.
        if (cancelled_)
            return;
        lookAt(app, documents);
    }
    // All answers may already have arrived inside lookAt, in which case the loop has started and
    // no deadline is needed.
    if (looking_.empty() || cancelled_)
        return;
    lookDeadline_ =
        services_.scheduler.schedule(LaunchDeadline::patience, [weak = weak_from_this()] {
            const std::shared_ptr<RestoreRun> self = weak.lock();
            if (!self || self->cancelled_)
                return;
            self->lookDeadline_ = 0;
            // Iterates a copy because notAnswering erases from looking_: with apps 2 and 5 still
            // looking, both are reported and the second erase starts the loop.
            for (const std::size_t app : std::set<std::size_t>(self->looking_))
                self->notAnswering(app);
        });
}

void RestoreRun::lookAt(std::size_t app, const QList<QUrl>& documents) {
    const AppRecord& record = workspace_.apps[app];
    // The path the look is filed under: the recorded program path, else the first document's file,
    // else the root folder.
    const QString path = record.appPath        ? *record.appPath
                         : documents.isEmpty() ? QStringLiteral("/")
                                               : documents.front().toLocalFile();
    auto found = std::make_shared<RecordedLaunch>();
    // The worker gets its own record, documents and catalog copy, so off the main thread it
    // touches none of the run's members; found carries its result to the answer.
    std::function<void()> work = [record, documents, catalog = services_.catalog, found] {
        *found = lookAtRecordedPaths(record, documents, catalog);
    };
    // Weak, so a late answer does not revive a run its engine has dropped.
    std::function<void()> answer = [weak = weak_from_this(), app, found] {
        if (const std::shared_ptr<RestoreRun> self = weak.lock())
            self->looked(app, *found);
    };
    std::function<void()> stuck = [weak = weak_from_this(), app] {
        if (const std::shared_ptr<RestoreRun> self = weak.lock())
            self->notAnswering(app);
    };
    if (services_.pathWork)
        services_.pathWork(path, context_.get(), std::move(work), std::move(answer),
                           std::move(stuck));
    else
        pathLanes().run(path, context_.get(), std::move(work), std::move(answer), std::move(stuck));
}

void RestoreRun::looked(std::size_t app, const RecordedLaunch& found) {
    if (cancelled_)
        return;
    // An app already gone from looking_ was reported as not answering by the deadline or a stuck
    // mount, so its late answer is logged and not launched.
    if (!looking_.erase(app)) {
        qCInfo(lcWorkspaces).noquote() << QStringLiteral("%1 answered after all; not started")
                                              .arg(workspace_.apps[app].bundleID);
        return;
    }
    launch(workspace_.apps[app], found);
    // The last answer starts the placement loop, which also drops the look deadline.
    if (looking_.empty() && !cancelled_)
        startLoop();
}

void RestoreRun::notAnswering(std::size_t app) {
    if (cancelled_ || !looking_.erase(app))
        return;
    const QString& bundleID = workspace_.apps[app].bundleID;
    qCCritical(lcWorkspaces).noquote() << QStringLiteral("Not answering: %1").arg(bundleID);
    if (services_.showFailure)
        services_.showFailure(notAnsweringMessage(bundleID));
    if (looking_.empty())
        startLoop();
}

void RestoreRun::launch(const AppRecord& app, const RecordedLaunch& found) {
    // The recorded command runs as it was, in its recorded folder or an empty one when none was
    // recorded.
    if (found.runsRecordedCommand) {
        services_.launcher.runCommand(*app.appPath, *app.commandLine,
                                      app.workingDirectory.value_or(QByteArray()), context_.get(),
                                      toldOnFailure(app.bundleID));
        return;
    }
    // Without an entry at the recorded path, the catalog is asked by identifier.
    const std::optional<DesktopEntry> entry =
        found.entry ? found.entry : services_.catalog.find(app.bundleID);
    if (!entry) {
        qCInfo(lcWorkspaces).noquote()
            << QStringLiteral("App unavailable, skipping: %1").arg(app.bundleID);
        return;
    }
    // A record of one process's command line stands for that process, not
    // for any copy of the program that runs.
    if (found.documents.isEmpty() && !app.arguments && services_.running.isRunning(app.bundleID))
        return;
    // A restore never brings a program to the front.
    services_.launcher.open(*entry, found.documents, false, context_.get(),
                            toldOnFailure(app.bundleID));
}

AppLauncher::Done RestoreRun::toldOnFailure(const QString& bundleID) const {
    // The callback may outlive the run: failures are still logged then, but the not-answering
    // message is shown only while the run exists and is not cancelled.
    return [weak = weak_from_this(), bundleID](const LaunchOutcome& outcome) {
        if (outcome.state == LaunchOutcome::State::started)
            return;
        const std::shared_ptr<const RestoreRun> self = weak.lock();
        if (outcome.state == LaunchOutcome::State::failed) {
            qCCritical(lcWorkspaces).noquote()
                << QStringLiteral("Launch failed for %1: %2").arg(bundleID, outcome.error);
            return;
        }
        // Any state other than started or failed counts as not answering.
        qCCritical(lcWorkspaces).noquote() << QStringLiteral("Not answering: %1").arg(bundleID);
        if (self && !self->cancelled_ && self->services_.showFailure)
            self->services_.showFailure(notAnsweringMessage(bundleID));
    };
}

void RestoreRun::startLoop() {
    // Ends the look deadline so it cannot fire into the passes.
    if (lookDeadline_)
        services_.scheduler.cancel(lookDeadline_);
    lookDeadline_ = 0;
    // loopTime counts from here, not from start, so looks and launches do not use up placement
    // time.
    loopStart_ = services_.scheduler.now();
    loop();
}

void RestoreRun::loop() {
    const Scheduler::Duration elapsed = services_.scheduler.now() - loopStart_;
    // Stops once every captured window is placed or 15 seconds of loop have passed; a workspace
    // without windows finishes at once, since 0 >= 0.
    if (applied_.size() >= captured_.size() || elapsed >= loopTime) {
        finish();
        return;
    }
    // Every 600 ms for the first 5 seconds, then every second: at 4.9 s elapsed the next pass
    // waits 600 ms, at 5.2 s it waits 1 s.
    const Scheduler::Duration interval = elapsed <= fastPhase ? fastInterval : slowInterval;
    // The strong pointer keeps the run alive across the sleep; sleep_ is cleared first so cancel()
    // does not cancel a task that has already run.
    sleep_ = services_.scheduler.schedule(interval, [self = shared_from_this()] {
        self->sleep_ = 0;
        if (self->cancelled_)
            return;
        // Each pass ends by calling loop again, which decides whether to sleep once more or
        // finish.
        self->pass([self](const MatchReport&) { self->loop(); });
    });
}

void RestoreRun::finish() {
    const auto restored = std::int64_t(applied_.size());
    const auto total = std::int64_t(captured_.size());
    qCInfo(lcWorkspaces).noquote()
        << QStringLiteral("Restore finished: %1/%2 windows").arg(restored).arg(total);
    for (std::size_t index = 0; index < captured_.size(); ++index)
        if (!applied_.contains(std::int64_t(index)))
            qCInfo(lcWorkspaces).noquote()
                << QStringLiteral("Unmatched: %1").arg(captured_[index].title);
    // Reports restored against total, e.g. 3 of 5 windows placed reports (name, 3, 5).
    services_.report(workspace_.name, restored, total);
}

} // namespace vellaro
