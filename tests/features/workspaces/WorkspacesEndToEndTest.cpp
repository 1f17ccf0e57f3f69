// Capture three programs' windows with the real window access, disturb
// them, and restore: the quit programs start again from their recorded
// paths with their recorded arguments, and every window returns to its
// place.
#include "features/workspaces/CatalogRefresh.h"
#include "features/workspaces/DesktopWindowAccess.h"
#include "features/workspaces/MainMonitor.h"
#include "features/workspaces/RestoreEngine.h"
#include "features/workspaces/SweepCatalog.h"
#include "features/workspaces/WorkspacesProvider.h"
#include "model/LogCapture.h"
#include "platform/apps/AppCatalog.h"
#include "platform/apps/AppCatalogLookups.h"
#include "platform/apps/ProcessAppLauncher.h"
#include "platform/apps/X11RunningApps.h"
#include "platform/files/PathLanes.h"
#include "platform/time/QtScheduler.h"
#include "platform/windows/CompositingManager.h"
#include "platform/windows/X11WindowAccessTrust.h"
#include "platform/windows/X11WindowSystem.h"
#include "support/RunProgram.h"
#include "support/SessionPrograms.h"
#include "support/WaitUntil.h"
#include "windows/restorereport/RestoreReportHUD.h"
#include "windows/restorereport/RestoreReportTestAccess.h"
#include "windows/restorereport/RestoreReportView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace vellaro {
namespace {

using test::waitUntil;

// Takes the static title lookup as a plain pointer so lambdas that capture nothing can call it.
const auto windowTitled = &test::SessionPrograms::windowTitled;

class WorkspacesEndToEnd : public ::testing::Test {
protected:
    test::SessionPrograms programs;
    QTemporaryDir data;
};

TEST_F(WorkspacesEndToEnd, CaptureThenRestoreAfterQuitMoveAndMinimise) {
    // Only xeyes has a desktop entry (Debian's xterm has one too): the others
    // are recorded by their executables and command lines. xeyes claims no
    // pid, so only its entry can start it again.
    QTemporaryDir entries;
    // Pointing XDG_DATA_DIRS at a temporary directory leaves the xeyes entry written here as the
    // only desktop entry the catalog can find.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(entries.path()));
    ASSERT_TRUE(QDir(entries.path()).mkpath("applications"));
    QFile eyesEntry(entries.filePath("applications/xeyes.desktop"));
    ASSERT_TRUE(eyesEntry.open(QIODevice::WriteOnly));
    eyesEntry.write("[Desktop Entry]\nType=Application\nName=Eyes\n"
                    "Exec=xeyes -geometry 150x100+40+60\n");
    eyesEntry.close();
    QtScheduler scheduler;
    X11WindowSystem system{X11Connection::qt(), scheduler};
    X11WindowAccessTrust trust{scheduler};
    ASSERT_TRUE(trust.isTrusted());
    AppCatalogLookups lookups{AppCatalog(), pathLanes(), scheduler};
    SweepCatalog known{lookups.catalog()};
    const CatalogRefresh refreshCatalog =
        sweepCatalogRefresh(known, lookups, QCoreApplication::instance(), {});
    const WindowAccess access = desktopWindowAccessOn(system, known);
    // The walk reads windows through a second window system on its own X connection, apart from
    // the Qt connection used by access and the checks.
    X11WindowSystem walkSystem{X11Connection::open(), scheduler};
    const WindowAccess walkAccess = desktopWindowAccessOn(walkSystem, known);
    const std::unique_ptr<X11RunningApps> running = X11RunningApps::withInstalledApps();
    QProcess* eyes = programs.startEyesClockAndNotes();
    // xterm may take long to map under a loaded sanitizer build.
    ASSERT_TRUE(waitUntil(
        [] { return windowTitled("xeyes") && windowTitled("Clock") && windowTitled("Notes"); },
        60000));
    const auto frameOf = [&](const QString& title) {
        const std::optional<ClientWindow> window = windowTitled(title);
        return window ? system.frame(window->id) : std::nullopt;
    };
    // The window manager places and decorates each window after it maps.
    QHash<QString, QRect> placed;
    // A missing frame, or one that differs from the previous poll, is recorded and the poll
    // returns false, so the wait ends only once all three frames have stopped moving.
    ASSERT_TRUE(waitUntil([&] {
        for (const QString title : {"xeyes", "Clock", "Notes"}) {
            const std::optional<QRect> frame = frameOf(title);
            if (!frame || frame != placed.value(title))
                return (placed[title] = frame.value_or(QRect())), false;
        }
        return true;
    }));

    // The HUD takes its position from the main monitor's visible frame; report forwards each
    // restore result to it.
    RestoreReportHUD hud({scheduler, [&] { return mainMonitorVisibleFrame(system); },
                          [] { return compositingManagerPresent(); }, [] { return Pal::light(); }});
    const auto report = [&](const QString& name, std::int64_t restored, std::int64_t total) {
        hud.show(name, restored, total);
    };
    const WindowWalk walk = concurrentWindowWalk(walkAccess);
    WorkspacesProvider provider(WorkspacesStore(data.path()),
                                {access, walk, [&] { return trust.isTrusted(); }, [] {}, [] {},
                                 [](const Workspace&) {}, report, refreshCatalog});
    // Capture finishes asynchronously through the walk, so the test waits for the workspace to
    // appear.
    provider.capture("Test");
    ASSERT_TRUE(waitUntil([&] { return !provider.workspaces().empty(); }));
    const Workspace captured = provider.workspaces().front();

    QFile file(data.filePath("workspaces.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A saved window frame is stored as [[x, y], [width, height]] and read back into a QRect keyed
    // by window title.
    const QJsonArray apps =
        QJsonDocument::fromJson(file.readAll())["workspaces"][0]["apps"].toArray();
    ASSERT_EQ(apps.size(), 3) << QJsonDocument(apps).toJson().toStdString();
    QStringList ids;
    QHash<QString, QRect> savedFrames;
    QHash<QString, QJsonValue> savedArguments; // by executable name
    for (const QJsonValue& app : apps) {
        ids << app["bundleID"].toString();
        // Arguments are keyed by the last path segment of appPath: the executable name for xterm,
        // the desktop file name for xeyes.
        savedArguments.insert(app["appPath"].toString().section('/', -1), app["arguments"]);
        for (const QJsonValue& window : app["windows"].toArray()) {
            const QJsonArray frame = window["frame"].toArray();
            savedFrames.insert(window["title"].toString(),
                               QRect(frame[0][0].toInt(), frame[0][1].toInt(), frame[1][0].toInt(),
                                     frame[1][1].toInt()));
        }
    }
    QStringList sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    // Apps must be saved in bundle ID order.
    EXPECT_EQ(ids, sorted);
    EXPECT_EQ(savedFrames, placed);
    // Programs without a desktop entry keep their command lines.
    EXPECT_EQ(savedArguments.value("xterm"),
              QJsonArray({"-T", "Notes", "-geometry", "60x10+40+400"}))
        << QJsonDocument(apps).toJson().toStdString();
    EXPECT_TRUE(savedArguments.contains("xeyes.desktop"));
    // A missing key reads as Undefined, so this checks that the desktop-entry app has no arguments
    // field, while contains() shows the app itself was saved.
    EXPECT_EQ(savedArguments.value("xeyes.desktop"), QJsonValue(QJsonValue::Undefined));

    // Quit xeyes and the Notes xterm, move the clock and minimise it.
    eyes->kill();
    const std::optional<ClientWindow> oldNotes = windowTitled("Notes");
    ASSERT_TRUE(oldNotes && oldNotes->pid != 0);
    ::kill(pid_t(oldNotes->pid), SIGTERM);
    ASSERT_TRUE(waitUntil([] { return !windowTitled("xeyes") && !windowTitled("Notes"); }));
    // Each step on the Clock goes through the window manager and is waited for before the next.
    test::xdotool({"search", "--name", "^Clock$", "windowmove", "%@", "700", "300"});
    ASSERT_TRUE(waitUntil([&] { return frameOf("Clock") != placed["Clock"]; }));
    test::xdotool({"search", "--name", "^Clock$", "windowminimize", "%@"});
    ASSERT_TRUE(waitUntil([&] { return system.isMinimized(windowTitled("Clock")->id); }));

    test::LogCapture log("vellaro.workspaces");
    const AppCatalog catalog;
    ProcessAppLauncher launcher(scheduler);
    std::vector<std::int64_t> reported;
    RestoreEngine::Services restoring{
        access, walk, catalog, launcher, *running, scheduler,
        [&](const QString& name, std::int64_t restored, std::int64_t total) {
            reported = {restored, total};
            report(name, restored, total);
        }};
    restoring.refreshCatalog = refreshCatalog;
    RestoreEngine engine(std::move(restoring));
    engine.restore(captured);
    // reported stays empty until restore calls back, so the wait ends at the first report.
    ASSERT_TRUE(waitUntil([&] { return !reported.empty(); }, 30000));
    EXPECT_EQ(reported, (std::vector<std::int64_t>{3, 3})) << log.lines().join('\n').toStdString();
    EXPECT_EQ(log.count("Restore finished: 3/3 windows"), 1);
    ASSERT_TRUE(inside(hud).panel());
    EXPECT_EQ(inside(hud).panel()->accessibleName(),
              QStringLiteral(u"Test \u2014 restored 3 windows"));

    // Window writes are asynchronous: wait for the window manager to settle.
    const std::optional<ClientWindow> newEyes = windowTitled("xeyes");
    ASSERT_TRUE(newEyes);
    // Started again as "xterm -T Notes ...", not as a plain xterm.
    const std::optional<ClientWindow> newNotes = windowTitled("Notes");
    ASSERT_TRUE(newNotes);
    // Restored frames are applied asynchronously, so each window is waited on separately, and the
    // Clock must also come back un-minimised.
    EXPECT_TRUE(waitUntil([&] { return frameOf("xeyes") == placed["xeyes"]; }))
        << "xeyes at " << frameOf("xeyes").value_or(QRect()).x();
    EXPECT_TRUE(waitUntil([&] { return frameOf("Clock") == placed["Clock"]; }));
    EXPECT_TRUE(waitUntil([&] { return !system.isMinimized(windowTitled("Clock")->id); }));
    // xterm sizes in whole character cells.
    EXPECT_TRUE(waitUntil([&] {
        const QRect notes = frameOf("Notes").value_or(QRect());
        // Notes is matched on its top-left corner exactly and on its size within 10 by 20 pixels,
        // as a restarted xterm rounds its size to character cells.
        return notes.topLeft() == placed["Notes"].topLeft() &&
               std::abs(notes.width() - placed["Notes"].width()) < 10 &&
               std::abs(notes.height() - placed["Notes"].height()) < 20;
    }));

    // The restarted programs are not children of the test, so they are stopped by pid; a pid of 0
    // would signal the test's own process group, so it is checked first.
    for (const ClientWindow& started : {*newEyes, *newNotes}) {
        ASSERT_NE(started.pid, 0u);
        ::kill(pid_t(started.pid), SIGTERM);
    }
    EXPECT_TRUE(waitUntil([] { return !windowTitled("xeyes") && !windowTitled("Notes"); }));
}

} // namespace
} // namespace vellaro
