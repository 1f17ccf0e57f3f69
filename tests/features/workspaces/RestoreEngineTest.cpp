/*
 * Drives RestoreEngine against fakes. These are a fake desktop and window walk, a catalog read
 * from a temporary data folder, a launcher that records requests instead of starting programs, a
 * fake list of running apps and a manual scheduler whose clock moves only when a test advances it.
 * Each test restores a workspace and advances the scheduler so the engine's placement loop wakes.
 * It then compares the window requests, launches, commands, log lines, messages to the person and
 * reports. Further tests show that a restore superseded by a newer one stops writing, launching
 * and reporting.
 */
#include "features/workspaces/RestoreEngine.h"

#include "WindowWalkFixture.h"
#include "features/apps/FakeAppServices.h"
#include "model/LogCapture.h"
#include "platform/apps/AppCatalog.h"
#include "platform/apps/AppLauncher.h"
#include "platform/apps/LaunchDeadline.h"
#include "support/ManualScheduler.h"
#include "support/WriteTextFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using namespace std::chrono_literals;
using test::LogCapture;

// The logging category the engine writes to, captured by LogCapture wherever a test checks log
// lines.
constexpr char workspacesLog[] = "vellaro.workspaces";

// Records what would be started: "id" or "id doc1 doc2", and whether it was
// asked to take the focus, and answers at once with `failure`, or "not
// answering" when `answering` is off. `onOpen` may start windows or other
// restores.
class RecordingLauncher final : public AppLauncher {
public:
    // A plain launch goes through open with activates on, so any launch sets focusing. Tests that
    // expect focusing off therefore also show that launch was never used.
    void launch(const DesktopEntry& entry, QObject* context, Done done) override {
        open(entry, {}, true, context, std::move(done));
    }
    void open(const DesktopEntry& entry, const QList<QUrl>& documents, bool activates, QObject*,
              Done done) override {
        // Only file names are kept, so "editor report.txt" means editor was opened with that
        // document, whatever its folder.
        QStringList line{entry.id};
        for (const QUrl& document : documents)
            line << QFileInfo(document.toLocalFile()).fileName();
        opened << line.join(QLatin1Char(' '));
        focusing = focusing || activates;
        // onOpen runs before done answers. A callback that advances the scheduler or starts
        // another restore therefore does so while the engine is still inside this launch.
        if (onOpen)
            onOpen(entry);
        done(outcome());
    }

    void runCommand(const QString& program, const QList<QByteArray>& argv,
                    const QByteArray& /*workingDirectory*/, QObject*, Done done) override {
        // The program's UTF-8 bytes come first, then argv unchanged, so argv[0] can be checked
        // apart from the path. The working directory is not recorded.
        commands.append({program.toUtf8()});
        commands.back().append(argv);
        done(outcome());
    }

    LaunchOutcome outcome() const {
        // Not answering takes precedence over a failure. An empty failure gives a
        // default-constructed outcome.
        if (!answering)
            return {LaunchOutcome::State::notAnswering, {}};
        return failure.isEmpty() ? LaunchOutcome{} : LaunchOutcome::failure(failure);
    }

    QStringList opened;
    QList<QList<QByteArray>> commands; // program, then argv
    bool focusing = false;
    QString failure;
    bool answering = true;
    std::function<void(const DesktopEntry&)> onOpen;
};

// One progress report: the workspace name, the windows restored and the windows recorded. The
// defaulted == lets tests compare whole report lists.
struct Report {
    QString name;
    std::int64_t restored;
    std::int64_t total;
    friend bool operator==(const Report&, const Report&) = default;
};

WindowRecord window(const QString& title, const QRectF& frame, bool minimized = false,
                    std::optional<QUrl> document = std::nullopt) {
    return {title, frame, minimized, document};
}

Workspace workspace(const QString& name, std::vector<AppRecord> apps) {
    // Each workspace gets a fresh uuid, the current time and an empty QString. Tests vary only its
    // name and apps.
    return {QUuid::createUuid(), name, QDateTime::currentDateTimeUtc(), QString(), std::move(apps)};
}

class RestoreEngineTest : public ::testing::Test {
public:
    // Two monitors whose visible frames equal their full frames, and three installed entries whose
    // Exec takes %F, so each app can be opened with files.
    RestoreEngineTest() {
        desktop.system.monitorList = {
            {QStringLiteral("A"), QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)},
            {QStringLiteral("B"), QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)}};
        install(QStringLiteral("editor"));
        install(QStringLiteral("viewer"));
        install(QStringLiteral("player"));
    }

    void install(const QString& id) {
        ASSERT_TRUE(test::writeTextFile(
            data.filePath(QStringLiteral("applications/%1.desktop").arg(id)),
            "[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=true %F\n"));
    }
    QString file(const QString& name) {
        const QString path = data.filePath(name);
        test::writeTextFile(path, "x");
        return path;
    }

    QTemporaryDir data;
    test::FakeDesktopWindows desktop;
    test::ControlledWalk walk{desktop.access};
    // The temporary folder is the catalog's only data folder, so only the three installed entries
    // are known, unless a test adds more.
    AppCatalog catalog{AppCatalog::Options{{data.path()}, {}, {}}};
    RecordingLauncher launcher;
    test::FakeRunningApps running;
    test::ManualScheduler scheduler;
    std::vector<Report> reports;
    QStringList told;
    // Looks at paths where the test runs, and answers at once, unless held.
    bool holdingLooks = false;
    std::vector<std::function<void()>> heldLooks;
    // engine is declared last so every service it refers to is built first, because members are
    // initialised in declaration order. The path-look service runs work then answer at once, or
    // queues both while holdingLooks is set. Its last callback is never called by this fixture, so
    // a held look ends only when a test runs it from heldLooks.
    RestoreEngine engine{RestoreEngine::Services{
        desktop.access, walk.function(), catalog, launcher, running, scheduler,
        [this](const QString& name, std::int64_t restored, std::int64_t total) {
            reports.push_back({name, restored, total});
        },
        [this](const QString& message) { told << message; },
        [this](const QString&, QObject*, std::function<void()> work, std::function<void()> answer,
               std::function<void()>) {
            const auto look = [work = std::move(work), answer = std::move(answer)] {
                work();
                answer();
            };
            if (holdingLooks)
                heldLooks.push_back(look);
            else
                look();
        }}};
};

// The place each test records for its editor window. For window 100 it is written as "frame 100
// 100,100 800x600".
const QRect editorFrame(100, 100, 800, 600);

// Each row restores one workspace against windows already open, lets the
// restore run out and checks what it launched, wrote and said.
struct EdgeCase {
    const char* name;
    std::function<Workspace(RestoreEngineTest&)> workspace;
    // App ids that the fake reports as running. This decides whether a document goes into the
    // running app or the app is launched.
    QSet<QString> running;
    QStringList opened;
    QStringList requests; // window requests, in order
    QString summary;
    std::int64_t restored;
    std::int64_t total;
    QStringList otherLines; // further log lines that must be there
};

class RestoreEdgeCases : public RestoreEngineTest, public ::testing::WithParamInterface<EdgeCase> {
public:
    Workspace make() { return GetParam().workspace(*this); }
};

TEST_P(RestoreEdgeCases, RunsToItsReport) {
    const EdgeCase& row = GetParam();
    // Open: one editor window (id 100) at another place, one viewer window (101).
    desktop.add(QStringLiteral("editor"), 10, QStringLiteral("Notes"), QRect(5, 5, 300, 200));
    desktop.add(QStringLiteral("viewer"), 11, QStringLiteral("Photo"), QRect(50, 50, 300, 200),
                true);
    running.running = row.running;
    const Workspace restoring = make();

    LogCapture log(workspacesLog);
    engine.restore(restoring);
    // Thirty seconds is past the point where the loop stops, so each row's restore has finished
    // and reported exactly once.
    scheduler.advance(30s);

    EXPECT_EQ(launcher.opened, row.opened);
    // No row may ask for focus, whether by a plain launch or by an open with activates on.
    EXPECT_FALSE(launcher.focusing);
    EXPECT_EQ(desktop.system.requests, row.requests);
    EXPECT_EQ(log.count(row.summary), 1) << log.lines().join('\n').toStdString();
    for (const QString& line : row.otherLines)
        EXPECT_EQ(log.count(line), 1) << line.toStdString();
    EXPECT_EQ(reports, (std::vector<Report>{{restoring.name, row.restored, row.total}}));
}

Workspace openWindowsOnly(RestoreEngineTest&) {
    return workspace(
        QStringLiteral("Desk"),
        {{QStringLiteral("editor"), std::nullopt, {window(QStringLiteral("Notes"), editorFrame)}},
         {QStringLiteral("viewer"),
          std::nullopt,
          {window(QStringLiteral("Photo"), QRect(900, 10, 300, 200), true)}}});
}

// In AllOpenMatchAtOnce, the first pass places both open windows. Window 100 is unminimised and
// moved. Window 101 was recorded minimised, so its frame is written first and it is minimised
// after.
INSTANTIATE_TEST_SUITE_P(
    RestoreEngine, RestoreEdgeCases,
    ::testing::Values(
        EdgeCase{"AllOpenMatchAtOnce",
                 openWindowsOnly,
                 {},
                 {},
                 {"unminimize 100", "frame 100 100,100 800x600", "frame 101 900,10 300x200",
                  "minimize 101"},
                 "Restore finished: 2/2 windows",
                 2,
                 2,
                 {}},
        EdgeCase{"Empty",
                 [](RestoreEngineTest&) { return workspace("Nothing", {}); },
                 {},
                 {},
                 {},
                 "Restore finished: 0/0 windows",
                 0,
                 0,
                 {}},
        EdgeCase{"MatchedAppNeverGetsItsDocuments",
                 [](RestoreEngineTest& t) {
                     // Editor is running and its Notes window matches window 100, so the recorded
                     // document is not opened again.
                     return workspace("Docs",
                                      {{"editor",
                                        std::nullopt,
                                        {window("Notes", editorFrame, false,
                                                QUrl::fromLocalFile(t.file("notes.txt")))}}});
                 },
                 {"editor"},
                 {},
                 {"unminimize 100", "frame 100 100,100 800x600"},
                 "Restore finished: 1/1 windows",
                 1,
                 1,
                 {}},
        EdgeCase{"UnmatchedDocumentOpensInTheRunningApp",
                 [](RestoreEngineTest& t) {
                     // Of the three unmatched documents, only the existing file is opened into the
                     // running editor. The folder and the missing file are only logged, giving 1
                     // of 4.
                     return workspace(
                         "Docs", {{"editor",
                                   std::nullopt,
                                   {window("Notes", editorFrame),
                                    window("Report", editorFrame, false,
                                           QUrl::fromLocalFile(t.file("report.txt"))),
                                    window("Folder", editorFrame, false,
                                           QUrl::fromLocalFile(t.data.path())),
                                    window("Gone", editorFrame, false,
                                           QUrl::fromLocalFile(t.data.filePath("gone.txt")))}}});
                 },
                 {"editor"},
                 {"editor report.txt"},
                 {"unminimize 100", "frame 100 100,100 800x600"},
                 "Restore finished: 1/4 windows",
                 1,
                 4,
                 {"Unmatched: Report", "Unmatched: Folder", "Unmatched: Gone"}},
        EdgeCase{"OnlyUnopenableDocumentsLaunchWhenNotRunning",
                 [](RestoreEngineTest& t) {
                     // Player is not running and its only document is a folder, so player is
                     // launched with no documents.
                     return workspace("Docs", {{"player",
                                                std::nullopt,
                                                {window("Album", editorFrame, false,
                                                        QUrl::fromLocalFile(t.data.path()))}}});
                 },
                 {},
                 {"player"},
                 {},
                 "Restore finished: 0/1 windows",
                 0,
                 1,
                 {"Unmatched: Album"}},
        EdgeCase{"RunningAppWithoutDocumentIsLeftAlone",
                 [](RestoreEngineTest&) {
                     // Player is running but has no open window and no document. Nothing is
                     // launched, and its window counts as not restored.
                     return workspace("Desk",
                                      {{"player", std::nullopt, {window("Album", editorFrame)}}});
                 },
                 {"player"},
                 {},
                 {},
                 "Restore finished: 0/1 windows",
                 0,
                 1,
                 {}},
        EdgeCase{"OffScreenFrameGoesToTheFirstScreensCorner",
                 [](RestoreEngineTest&) {
                     // The frame at 4000,2000 overlaps neither monitor. It moves to 60,60 on
                     // monitor A and keeps its 640 by 480 size.
                     return workspace("Desk", {{"editor",
                                                std::nullopt,
                                                {window("Notes", QRectF(4000, 2000, 640, 480))}}});
                 },
                 {},
                 {},
                 {"unminimize 100", "frame 100 60,60 640x480"},
                 "Restore finished: 1/1 windows",
                 1,
                 1,
                 {}},
        EdgeCase{"MissingPathFallsBackToTheInstalledEntry",
                 [](RestoreEngineTest&) {
                     // player's missing recorded path falls back to the installed player entry.
                     // unknown has neither a path nor an entry, so it is skipped and logged, but
                     // its window still counts toward the total of 2.
                     return workspace("Desk", {{"player",
                                                QStringLiteral("/nonexistent/player.desktop"),
                                                {window("Album", editorFrame)}},
                                               {"unknown",
                                                QStringLiteral("/nonexistent/unknown"),
                                                {window("Lost", editorFrame)}}});
                 },
                 {},
                 {"player"},
                 {},
                 "Restore finished: 0/2 windows",
                 0,
                 2,
                 {"App unavailable, skipping: unknown"}},
        EdgeCase{"MinimisedNowButRecordedNormal",
                 [](RestoreEngineTest&) {
                     // Window 101 is minimised now but was recorded normal, so it is unminimised
                     // before its frame is written.
                     return workspace(
                         "Desk",
                         {{"viewer", std::nullopt, {window("Photo", QRect(10, 10, 300, 200))}}});
                 },
                 {},
                 {},
                 {"unminimize 101", "frame 101 10,10 300x200"},
                 "Restore finished: 1/1 windows",
                 1,
                 1,
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RestoreEngineTest, ARefusedWriteIsTriedAgainAtTheNextPass) {
    desktop.add("editor", 10, "Notes", QRect(5, 5, 300, 200));
    // The first pass runs inside restore itself: the refusal is logged before any time passes.
    desktop.system.refuseFrames = true;
    LogCapture log(workspacesLog);
    engine.restore(workspace("Desk", {{"editor", std::nullopt, {window("Notes", editorFrame)}}}));
    EXPECT_EQ(log.count("Frame apply refused: Notes"), 1);

    desktop.system.refuseFrames = false;
    // The 600 ms wake-up writes the frame again and, with every window placed, reports at once.
    // Thirty more seconds bring no third write, so a placed window is not written again.
    scheduler.advance(600ms);
    EXPECT_EQ(desktop.system.requests.count("frame 100 100,100 800x600"), 2);
    EXPECT_EQ(reports, (std::vector<Report>{{"Desk", 1, 1}}));
    scheduler.advance(30s);
    EXPECT_EQ(desktop.system.requests.count("frame 100 100,100 800x600"), 2);
}

TEST_F(RestoreEngineTest, ALaunchedProgramsWindowIsPlacedByTheLoop) {
    launcher.onOpen = [this](const DesktopEntry&) {
        // The window appears 2 s after the launch. The wake-up at 1.8 s (three 0.6 s steps) finds
        // nothing. The one at 2.4 s places it as window 100 and reports.
        scheduler.schedule(2s, [this] { desktop.add("editor", 20, "Notes", QRect(0, 0, 10, 10)); });
    };
    LogCapture log(workspacesLog);
    engine.restore(workspace("Desk", {{"editor", std::nullopt, {window("Notes", editorFrame)}}}));
    EXPECT_EQ(launcher.opened, QStringList{"editor"});
    scheduler.advance(1800ms);
    EXPECT_TRUE(reports.empty());
    scheduler.advance(600ms);
    EXPECT_EQ(desktop.system.requests,
              (QStringList{"unminimize 100", "frame 100 100,100 800x600"}));
    EXPECT_EQ(reports, (std::vector<Report>{{"Desk", 1, 1}}));
}

TEST_F(RestoreEngineTest, AFailedLaunchIsLoggedAndTheNextAppStillStarts) {
    launcher.failure = "no such program";
    LogCapture log(workspacesLog);
    engine.restore(workspace("Desk", {{"editor", std::nullopt, {window("Notes", editorFrame)}},
                                      {"viewer", std::nullopt, {window("Album", editorFrame)}}}));
    // The first failed launch does not stop the next app from launching.
    EXPECT_EQ(launcher.opened, (QStringList{"editor", "viewer"}));
    EXPECT_EQ(log.count("Launch failed for editor: no such program"), 1);
}

// A program whose recorded paths (its file, its documents, on a mount that
// stopped answering) are not looked at in time, or whose start does not
// answer, is told to the person once; the restore goes on without it, and
// a look that answers late starts nothing.
TEST_F(RestoreEngineTest, WhatDoesNotAnswerIsToldAndTheRestoreGoesOn) {
    // The message told to the person, with curly quotes around the app id.
    const QString notAnswering = QStringLiteral(u"\u201c%1\u201d is not answering");
    holdingLooks = true;
    engine.restore(workspace("Desk", {{"editor", std::nullopt, {window("Notes", editorFrame)}},
                                      {"viewer", std::nullopt, {window("Album", editorFrame)}}}));
    // Both looks are held, so nothing is told before LaunchDeadline::patience. At patience, both
    // apps are told in order in the same step.
    scheduler.advance(LaunchDeadline::patience - 1ms);
    EXPECT_TRUE(told.isEmpty());
    scheduler.advance(1ms);
    EXPECT_EQ(told, (QStringList{notAnswering.arg("editor"), notAnswering.arg("viewer")}));
    scheduler.advance(30s);
    EXPECT_EQ(reports, (std::vector<Report>{{"Desk", 0, 2}}));
    // Running the held looks late launches nothing and tells nothing more, because the restore has
    // already gone on without them.
    for (const auto& look : heldLooks)
        look();
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_EQ(told.size(), 2);

    told.clear();
    reports.clear();
    holdingLooks = false;
    // Now the looks answer but the launch does not. The app is opened once and told right away,
    // without waiting for patience.
    launcher.answering = false;
    engine.restore(workspace("Desk", {{"editor", std::nullopt, {window("Notes", editorFrame)}}}));
    EXPECT_EQ(launcher.opened, QStringList{"editor"});
    EXPECT_EQ(told, QStringList{notAnswering.arg("editor")});
    scheduler.advance(30s);
    EXPECT_EQ(reports, (std::vector<Report>{{"Desk", 0, 1}}));
}

TEST_F(RestoreEngineTest, AnExistingExecutablePathStartsWithoutArguments) {
    // The space in the path tests quoting. The entry handed to open has the path in double quotes
    // as its Exec, with no arguments or field codes.
    const QString program = data.filePath("bin/my tool");
    ASSERT_TRUE(test::writeTextFile(program, "#!/bin/sh\n"));
    QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    DesktopEntry started;
    launcher.onOpen = [&](const DesktopEntry& entry) { started = entry; };
    engine.restore(workspace("Desk", {{"tool", program, {window("Main", editorFrame)}}}));
    EXPECT_EQ(started.id, "tool");
    EXPECT_EQ(started.exec, "\"" + program + "\"");
}

// A program recorded by its command line starts again with exactly that
// (argv[0] and bytes as they were), once per recorded process, whether or
// not another copy of it runs.
TEST_F(RestoreEngineTest, RecordedCommandLinesRunAsTheyWereOncePerProcess) {
    const QString program = data.filePath("bin/tool");
    ASSERT_TRUE(test::writeTextFile(program, "#!/bin/sh\n"));
    QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    running.running = {"tool"};
    // Each record carries display arguments and the raw argv. The second's display form has a
    // replacement character where the raw byte 0xe9 sits, and the command must carry the raw byte.
    AppRecord first{"tool",
                    program,
                    {window("One", editorFrame)},
                    QStringList{"--one"},
                    QList<QByteArray>{"tool-a", "--one"}};
    AppRecord second{"tool",
                     program,
                     {window("Two", editorFrame)},
                     QStringList{"caf\ufffd"},
                     QList<QByteArray>{"tool", "caf\xe9"}};
    LogCapture log(workspacesLog);
    engine.restore(workspace("Desk", {first, second}));
    // Neither record goes through open, even though tool is reported running. Both command lines
    // run, each with its own argv[0] after the program path.
    EXPECT_TRUE(launcher.opened.isEmpty());
    const QByteArray path = program.toUtf8();
    EXPECT_EQ(launcher.commands,
              (QList<QList<QByteArray>>{{path, "tool-a", "--one"}, {path, "tool", "caf\xe9"}}));
    launcher.commands.clear();
    launcher.failure = "Permission denied";
    // A failed command is logged with the launcher's message.
    engine.restore(workspace("Desk", {first}));
    EXPECT_EQ(launcher.commands.size(), 1);
    EXPECT_EQ(log.count("Launch failed for tool: Permission denied"), 1);
}

// The loop wakes every 0.6 s up to 5 s after the launches, then every second,
// and stops at the first wake-up 15 s or more after the launch phase, however
// long that phase took.
TEST_F(RestoreEngineTest, TheLoopsCadenceCountsFromTheEndOfASlowLaunchPhase) {
    // Each of the two launches moves time 10 s forward, so the launch phase ends 20 s after
    // restore began. The wake-up times below count from launchesDone, not from that start.
    launcher.onOpen = [this](const DesktopEntry&) { scheduler.advance(10s); };
    std::vector<double> wakeUps;
    Scheduler::TimePoint launchesDone{};
    engine.restore(workspace("Desk", {{"editor", std::nullopt, {window("Notes", editorFrame)}},
                                      {"viewer", std::nullopt, {window("Album", editorFrame)}}}));
    launchesDone = scheduler.now();
    // onWalk is set only after restore returns, so only walks after the launch phase are timed.
    walk.onWalk = [&] {
        wakeUps.push_back(std::chrono::duration<double>(scheduler.now() - launchesDone).count());
    };
    // At 15 s the last wake-up was at 14.4 s, so there is no report yet. The wake-up at 15.4 s is
    // the first at 15 s or later and ends the loop with 0 of 2.
    scheduler.advance(15s);
    EXPECT_TRUE(reports.empty());
    scheduler.advance(1s);
    EXPECT_EQ(reports, (std::vector<Report>{{"Desk", 0, 2}}));

    // Nine wake-ups 0.6 s apart reach 5.4 s, the first past 5 s. From there they come once a
    // second, from 6.4 s to 15.4 s, ten more.
    std::vector<double> expected;
    for (int step = 1; step <= 9; ++step)
        expected.push_back(0.6 * step);
    for (int second = 6; second <= 15; ++second)
        expected.push_back(second + 0.4);
    ASSERT_EQ(wakeUps.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(wakeUps[i], expected[i], 1e-9) << i;
}

// An older restore must not move windows to where its workspace had them,
// nor launch its programs, nor report, once a newer one began: whether it
// was walking, launching or sleeping then.
TEST_F(RestoreEngineTest, ACancelledRestoreWritesLaunchesAndReportsNothingMore) {
    // Window 100. Its frame is put back below so a later stage has something to write again.
    const WindowId notes = desktop.add("editor", 10, "Notes", QRect(5, 5, 300, 200));
    const Workspace older =
        workspace("Older", {{"editor", std::nullopt, {window("Notes", QRect(1, 1, 400, 300))}},
                            {"viewer", std::nullopt, {window("Album", editorFrame)}}});
    const Workspace newer =
        workspace("Newer", {{"editor", std::nullopt, {window("Notes", editorFrame)}}});

    // Walking: the older walk answers after the newer restore began.
    walk.holding = true;
    // With walks held, both restores wait on their walks. Releasing the older one first must bring
    // no request or launch, even though its Notes frame differs and its Album window is missing.
    engine.restore(older);
    engine.restore(newer);
    walk.releaseOldest();
    EXPECT_TRUE(desktop.system.requests.isEmpty());
    EXPECT_TRUE(launcher.opened.isEmpty());
    // The newer walk then places Notes as its own workspace says.
    walk.releaseOldest();
    EXPECT_EQ(desktop.system.requests,
              (QStringList{"unminimize 100", "frame 100 100,100 800x600"}));
    walk.holding = false;

    // Launching: the newer restore starts from within the older's first launch.
    desktop.system.requests.clear();
    reports.clear();
    // onOpen clears itself, so only the first launch, player's, starts the newer restore. viewer,
    // the older restore's second app, must then never be launched.
    launcher.onOpen = [&](const DesktopEntry&) {
        launcher.onOpen = nullptr;
        engine.restore(newer);
    };
    const Workspace twoMissing =
        workspace("Older", {{"player", std::nullopt, {window("Song", editorFrame)}},
                            {"viewer", std::nullopt, {window("Album", editorFrame)}}});
    // Notes is moved off its place again so the newer restore has a frame to write.
    desktop.system.frameOf[notes] = QRect(5, 5, 300, 200);
    engine.restore(twoMissing);
    EXPECT_EQ(launcher.opened, QStringList{"player"});
    EXPECT_EQ(desktop.system.requests,
              (QStringList{"unminimize 100", "frame 100 100,100 800x600"}));

    // Sleeping: the older restore waits for a window that then appears.
    launcher.opened.clear();
    // Older launches viewer and waits for its Album window. The newer restore then begins, and
    // once Album appears the older loop must not place it.
    engine.restore(older);
    EXPECT_EQ(launcher.opened, QStringList{"viewer"});
    engine.restore(newer);
    desktop.system.requests.clear();
    desktop.add("viewer", 11, "Album", QRect(0, 0, 10, 10));
    scheduler.advance(30s);
    EXPECT_TRUE(desktop.system.requests.isEmpty())
        << desktop.system.requests.join(", ").toStdString();

    // Every report since the clear is for Newer: the cancelled Older restores added none.
    for (const Report& report : reports)
        EXPECT_EQ(report.name, "Newer");
}

} // namespace
} // namespace vellaro
