/*
 * Exercises the workspaces provider: the menu items it builds from stored workspaces, reordering,
 * removal with undo, renaming, capture and update through a walk the test can pause, two providers
 * sharing one folder, and the display signature function. The fixture builds each provider on a
 * temporary folder with a fake desktop and service callbacks that only count or record what they
 * receive. `start` writes the initial workspaces and then builds the provider, so every test calls
 * it before touching `provider`. Reads of the saved file go through `settle` first, so pending
 * saves are on disk before the bytes are compared.
 */
#include "features/workspaces/WorkspacesProvider.h"

#include "WindowWalkFixture.h"
#include "features/workspaces/DisplaySignature.h"
#include "model/LogCapture.h"
#include "platform/keptfiles/KeptSaverTestAccess.h"
#include "support/OneSectionDataSource.h"
#include "support/TwoCopiesCase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::LogCapture;

// Each call gets a fresh random id, a fixed creation time and the signature "1x1@0,0". It has
// `apps` records named app0, app1 and so on, each holding `windowsEach` 10x10 windows that are not
// minimized and have no document. For example, named("W1", 3, 2) yields 3 apps and 6 windows.
Workspace named(const QString& name, int apps = 0, int windowsEach = 0) {
    Workspace workspace{QUuid::createUuid(),
                        name,
                        QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC),
                        "1x1@0,0",
                        {}};
    for (int app = 0; app < apps; ++app) {
        AppRecord record{QStringLiteral("app%1").arg(app), std::nullopt, {}};
        for (int window = 0; window < windowsEach; ++window)
            record.windows.push_back(
                {QStringLiteral("w%1").arg(window), QRectF(0, 0, 10, 10), false, std::nullopt});
        workspace.apps.push_back(record);
    }
    return workspace;
}

// Records one call of the progress service. The defaulted equality lets a whole vector of reports
// be compared in one expectation.
struct Report {
    QString name;
    std::int64_t restored;
    std::int64_t total;
    friend bool operator==(const Report&, const Report&) = default;
};

class WorkspacesProviderTest : public ::testing::Test {
protected:
    WorkspacesProviderTest() {
        // Two monitors: A is 1512x982 at the origin, and B is 1920x1080 directly to its right.
        // Captures and updates in these tests expect the signature
        // "1512x982@0,0|1920x1080@1512,-98" from this layout.
        desktop.system.monitorList = {
            {"A", QRect(0, 0, 1512, 982), QRect(0, 0, 1512, 982)},
            {"B", QRect(1512, 0, 1920, 1080), QRect(1512, 0, 1920, 1080)}};
    }

    // Saves the workspaces as the file the provider then starts from.
    WorkspacesProvider& start(std::vector<Workspace> saved = {}) {
        // With nothing to save, no file is written, so a test can check that building the provider
        // alone leaves the folder empty.
        if (!saved.empty())
            WorkspacesStore(data.path()).save({1, std::move(saved)});
        // Replaces any earlier provider, which is destroyed here.
        provider = anotherCopy();
        provider->setOnChange([this] { ++changes; });
        return *provider;
    }
    // A provider on the same folder, as another copy of the program
    // sharing the home has.
    std::unique_ptr<WorkspacesProvider> anotherCopy() {
        // The trust check reads `trusted` at each call, so a test can revoke access partway
        // through. The other callbacks count explainers and prompts, collect restored workspaces
        // and append progress reports.
        return std::make_unique<WorkspacesProvider>(
            WorkspacesStore(data.path()),
            WorkspacesProvider::Services{
                desktop.access, walk.function(), [this] { return trusted; },
                [this] { ++explainers; }, [this] { ++prompts; },
                [this](const Workspace& workspace) { restored.push_back(workspace); },
                [this](const QString& name, std::int64_t done, std::int64_t total) {
                    reports.push_back({name, done, total});
                }});
    }

    // Reads the provider's list in memory, unlike `savedNames`, which reads what is on disk.
    QStringList names() const {
        QStringList result;
        for (const Workspace& workspace : provider->workspaces())
            result << workspace.name;
        return result;
    }
    // What `copy` (the provider when none) saved so far is on disk, and what
    // other copies saved there taken in.
    void settle(WorkspacesProvider* copy = nullptr) {
        // EXPECT rather than ASSERT, so an unsettled store is reported and the caller still goes
        // on to read the file.
        EXPECT_TRUE(KeptSaverTestAccess::storeSettled(copy ? *copy : *provider));
    }
    // Settles the current provider, then loads through a fresh store, so the result is what a
    // newly started copy would see.
    QStringList savedNames() {
        settle();
        QStringList result;
        for (const Workspace& workspace : WorkspacesStore(data.path()).load().workspaces)
            result << workspace.name;
        return result;
    }
    // Raw bytes, empty when the file does not exist. This lets tests prove that nothing was
    // written or that the bytes did not change.
    QByteArray file() {
        settle();
        QFile f(data.filePath("workspaces.json"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir data;
    test::FakeDesktopWindows desktop;
    // Wraps the desktop's access. Setting `holding` pauses each walk, and `releaseOldest` finishes
    // the paused walks one at a time in start order.
    test::ControlledWalk walk{desktop.access};
    bool trusted = true;
    int explainers = 0, prompts = 0, changes = 0;
    std::vector<Workspace> restored;
    std::vector<Report> reports;
    // Declared last, so it is destroyed first, before the folder, desktop, walk and recorders that
    // its services refer to.
    std::unique_ptr<WorkspacesProvider> provider;
};

// W1 has 3 apps with 2 windows each, W2 is swapped for 1 app with 1 window, and the rest have 3
// apps with 1 window each. Only the first seven appear, followed by Capture Setup, giving 8 items.
TEST_F(WorkspacesProviderTest, ShowsTheFirstSevenThenCaptureSetup) {
    std::vector<Workspace> nine;
    for (int i = 1; i <= 9; ++i)
        nine.push_back(named(QStringLiteral("W%1").arg(i), 3, i == 1 ? 2 : 1));
    // The replacement also has a new id, so W2 is a different workspace from the one built in the
    // loop.
    nine[1] = named("W2", 1, 1);
    std::vector<MenuItem> items = start(nine).items();

    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[6].label(), "W7");
    EXPECT_EQ(items[0].sublabel, QStringLiteral(u"3 apps \u00b7 6 windows"));
    EXPECT_EQ(items[1].sublabel, QStringLiteral(u"1 apps \u00b7 1 windows"));
    EXPECT_EQ(items[0].icon().symbolName(), "rectangle.3.group");
    QStringList menu;
    for (const MenuAction& action : items[0].menuActions)
        menu << action.title();
    EXPECT_EQ(menu, (QStringList{"Restore", "Update with Current Setup", "Delete"}));

    const MenuItem& capture = items.back();
    EXPECT_EQ(capture.label(), "Capture Setup");
    EXPECT_EQ(capture.icon().symbolName(), "plus.viewfinder");
    EXPECT_FALSE(capture.sublabel);
    EXPECT_TRUE(capture.menuActions.empty());

    // An item restores the copy taken when it was built.
    provider->rename(nine[0].id, "Renamed");
    // The rename happens after `items` was built. Both the item's own action and its Restore menu
    // action must still hand over the original W1, unchanged.
    items[0].action();
    items[0].menuActions[0].run();
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[0].name, "W1");
    EXPECT_EQ(restored[1], nine[0]);

    // The Delete menu action removes W1 from memory and from disk, leaving eight of the nine.
    items[0].menuActions[2].run();
    EXPECT_EQ(names().size(), 8);
    EXPECT_EQ(savedNames().size(), 8);
}

TEST_F(WorkspacesProviderTest, WithNoneOnlyCaptureSetup) {
    const std::vector<MenuItem> items = start().items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].label(), "Capture Setup");
    EXPECT_TRUE(file().isEmpty()); // nothing written at creation
}

// The console's pane reaches the section through the data source's provider.
TEST_F(WorkspacesProviderTest, ThePaneSeesEachWorkspaceWithItsWindowCount) {
    // Focus has 3 apps with 2 windows each, so the pane shows a window count of 6.
    const std::vector<Workspace> two{named("Focus", 3, 2), named("Calls", 1, 1)};
    SectionProvider& section = start(two);
    // The same object serves the menu section and the console pane. A failed cast means the
    // provider no longer implements the pane interface.
    auto* pane = dynamic_cast<WorkspacesPaneSource*>(&section);
    ASSERT_NE(pane, nullptr);
    const std::vector<WorkspacesPaneSource::Summary> summaries = pane->workspaceSummaries();
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0].id, two[0].id);
    EXPECT_EQ(summaries[0].name, "Focus");
    EXPECT_EQ(summaries[0].windowCount, 6);
    EXPECT_EQ(summaries[1].windowCount, 1);

    // The leading tab and trailing space are trimmed, and the change callback fires exactly once.
    pane->rename(two[1].id, "\tMeetings ");
    EXPECT_EQ(pane->workspaceSummaries()[1].name, "Meetings");
    EXPECT_EQ(changes, 1);
}

struct MoveCase {
    std::int64_t from, to;
    // `from` and `to` are list indices.
    QStringList after; // empty: nothing changes
};

class WorkspacesMove : public WorkspacesProviderTest,
                       public ::testing::WithParamInterface<MoveCase> {};

TEST_P(WorkspacesMove, ReordersOnlyWithinTheList) {
    start({named("A"), named("B"), named("C")});
    const QByteArray before = file();
    // Refused moves, such as the same index, a negative index or one past the end, must leave the
    // list, the change count and the file bytes untouched.
    const bool moved = provider->move(GetParam().from, GetParam().to);
    if (GetParam().after.isEmpty()) {
        EXPECT_FALSE(moved);
        EXPECT_EQ(names(), (QStringList{"A", "B", "C"}));
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(file(), before);
    } else {
        EXPECT_TRUE(moved);
        EXPECT_EQ(names(), GetParam().after);
        EXPECT_EQ(savedNames(), GetParam().after);
        EXPECT_EQ(changes, 1);
    }
}

// 0 to 2 takes A to the end (B, C, A), and 2 to 0 brings C to the front (C, A, B). The index 3 is
// past the end of a three-item list.
INSTANTIATE_TEST_SUITE_P(Table, WorkspacesMove,
                         ::testing::Values(MoveCase{0, 2, {"B", "C", "A"}},
                                           MoveCase{2, 0, {"C", "A", "B"}}, MoveCase{1, 1, {}},
                                           MoveCase{-1, 0, {}}, MoveCase{0, 3, {}}));

TEST_F(WorkspacesProviderTest, UndoPutsARemovedWorkspaceBackOnce) {
    const std::vector<Workspace> abc{named("A"), named("B"), named("C")};
    start(abc);
    // `remove` returns an empty function for an index outside the list, and it fires no change.
    EXPECT_FALSE(provider->remove(3));
    EXPECT_FALSE(provider->remove(-1));
    EXPECT_EQ(changes, 0);

    // Removing index 1 takes out B and returns the way to put it back.
    const std::function<void()> undo = provider->remove(1);
    ASSERT_TRUE(undo);
    // Deleting C after the removal shows that undo restores B into the list as it now stands, not
    // the list as it was when B was removed.
    provider->deleteWorkspace(abc[2].id);
    EXPECT_EQ(savedNames(), QStringList{"A"});
    undo();
    EXPECT_EQ(names(), (QStringList{"A", "B"}));
    EXPECT_EQ(savedNames(), (QStringList{"A", "B"}));
    const int changesBefore = changes;
    // The undo works only once. A second call changes nothing and fires no change.
    undo();
    EXPECT_EQ(names(), (QStringList{"A", "B"}));
    EXPECT_EQ(changes, changesBefore);
}

TEST_F(WorkspacesProviderTest, RenameTrimsSpacesAndTabsAndDeleteAlwaysSaves) {
    const Workspace work = named("Old");
    start({work});
    struct Case {
        QString typed, stored;
    };
    // A name that is only spaces or tabs keeps the old name. Spaces and tabs are trimmed at both
    // ends, but a trailing newline stays, so "\tLab\n" becomes "Lab\n".
    for (const Case& c : {Case{"   ", "Old"}, Case{" \t ", "Old"}, Case{" Work ", "Work"},
                          Case{"\tLab\n", "Lab\n"}}) {
        provider->rename(work.id, c.typed);
        EXPECT_EQ(names(), QStringList{c.stored}) << c.typed.toStdString();
    }
    // Renaming an unknown id changes nothing stored.
    provider->rename(QUuid::createUuid(), "Other");
    EXPECT_EQ(savedNames(), QStringList{"Lab\n"});

    changes = 0;
    // With the file gone, `savedNames` can only show "Lab\n" if deleting an unknown id still wrote
    // the file and fired a change.
    QFile::remove(data.filePath("workspaces.json"));
    provider->deleteWorkspace(QUuid::createUuid());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(savedNames(), QStringList{"Lab\n"});
}

// Two copies of the program sharing the home, each with the workspaces
// loaded: what one saves keeps what the other saved since, and the copy
// that saves shows it.
TEST_F(WorkspacesProviderTest, TwoCopiesSharingTheHomeKeepWhatTheOtherSaved) {
    using Edit = std::function<void(WorkspacesProvider&)>;
    // Looks a name up in the given copy's own list. It returns a null QUuid when the name is
    // absent, which makes the edit target nothing.
    const auto idOf = [](const WorkspacesProvider& copy, const QString& name) {
        for (const Workspace& workspace : copy.workspaces()) {
            if (workspace.name == name)
                return workspace.id;
        }
        return QUuid();
    };
    // Each helper returns an edit bound to names and indices. The edit resolves them against
    // whichever copy runs it, so a copy with a stale list acts on that stale view.
    const auto capture = [](const char* name) -> Edit {
        return [name](WorkspacesProvider& copy) { copy.capture(name); };
    };
    const auto rename = [idOf](const char* from, const char* to) -> Edit {
        return [=](WorkspacesProvider& copy) { copy.rename(idOf(copy, from), to); };
    };
    const auto erase = [idOf](const char* name) -> Edit {
        return [=](WorkspacesProvider& copy) { copy.deleteWorkspace(idOf(copy, name)); };
    };
    const auto move = [](int from, int to) -> Edit {
        return [=](WorkspacesProvider& copy) { copy.move(from, to); };
    };
    using Case = test::TwoCopiesCase<Edit>;
    // Every case starts from A, B, C saved and loaded by both copies. A capture lands at the
    // front, later captures ahead of earlier ones. Edits to a workspace the other copy deleted do
    // not bring it back.
    const Case cases[] = {
        {"the second captures, the first renames another",
         {{1, capture("New")}, {0, rename("B", "Bee")}},
         {"New", "A", "Bee", "C"}},
        {"the second deletes, the first captures",
         {{1, erase("A")}, {0, capture("New")}},
         {"New", "B", "C"}},
        {"the first deletes, the second renames another",
         {{0, erase("A")}, {1, rename("C", "Sea")}},
         {"B", "Sea"}},
        {"the first deletes, the second moves what it deleted",
         {{0, erase("A")}, {1, move(0, 2)}},
         {"B", "C"}},
        {"the second moves, the first deletes", {{1, move(2, 0)}, {0, erase("B")}}, {"C", "A"}},
        {"both capture", {{1, capture("Two")}, {0, capture("One")}}, {"One", "Two", "A", "B", "C"}},
    };
    for (const Case& c : cases) {
        // Each case starts from a freshly written file, and `start` replaces the provider left by
        // the previous case.
        QFile::remove(data.filePath("workspaces.json"));
        start({named("A"), named("B"), named("C")});
        // Clears the changes fired while the provider started, so only this case's edits are
        // counted.
        changes = 0;
        const std::unique_ptr<WorkspacesProvider> second = anotherCopy();
        WorkspacesProvider* copies[] = {provider.get(), second.get()};
        for (const auto& step : c.steps) {
            step.edit(*copies[step.copy]);
            // Settling after each step puts that copy's save on disk before the other copy edits.
            settle(copies[step.copy]);
        }

        EXPECT_EQ(savedNames(), c.saved) << c.name;
        // The copy that made the last edit must show the merged list followed by Capture Setup.
        WorkspacesProvider& last = *copies[c.steps.back().copy];
        QStringList shown;
        for (const MenuItem& item : last.items())
            shown << item.label();
        EXPECT_EQ(shown, QStringList(c.saved) << "Capture Setup") << c.name;
        // The change callback is attached only to `provider`, so it is checked only when
        // `provider` edited last.
        if (&last == provider.get()) {
            EXPECT_GT(changes, 0) << c.name;
        }
    }
}

TEST_F(WorkspacesProviderTest, CaptureGroupsSortsAndReports) {
    start({named("Old")});
    // Walk order: zeta, then Alpha (two processes), then beta; one untitled.
    desktop.add("zeta", 30, "Z1", QRect(0, 0, 100, 100));
    desktop.add("Alpha", 31, "A1", QRect(10, 10, 100, 100));
    desktop.add("beta", 32, "B1", QRect(20, 20, 100, 100), true);
    desktop.add("Alpha", 33, "A2", QRect(30, 30, 100, 100));
    desktop.add("zeta", 30, "", QRect(0, 0, 5, 5));
    desktop.add("Alpha", 31, "A3", QRect(40, 40, 100, 100));
    // Taken before the capture, in walk order. Index 1 is the first Alpha window, whose app path
    // the Alpha record must carry.
    const QList<SweepTarget> targets = desktop.access.sweepTargets();

    LogCapture log("vellaro.workspaces");
    provider->capture("Desk");
    ASSERT_EQ(names(), (QStringList{"Desk", "Old"}));
    const Workspace& desk = provider->workspaces().front();
    EXPECT_EQ(desk.displaySignature, "1512x982@0,0|1920x1080@1512,-98");
    QStringList ids, titles;
    for (const AppRecord& app : desk.apps) {
        ids << app.bundleID;
        for (const WindowRecord& window : app.windows)
            titles << window.title;
    }
    EXPECT_EQ(ids, (QStringList{"Alpha", "beta", "zeta"}));
    EXPECT_EQ(titles, (QStringList{"A1", "A3", "A2", "B1", "Z1"}));
    EXPECT_EQ(desk.apps[0].appPath, targets[1].appPath);
    // Index 1 is beta, whose minimized flag and frame are stored as the walk reported them.
    EXPECT_TRUE(desk.apps[1].windows[0].isMinimized);
    EXPECT_EQ(desk.apps[1].windows[0].frame, QRectF(20, 20, 100, 100));
    EXPECT_EQ(savedNames(), (QStringList{"Desk", "Old"}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(log.count("Captured workspace Desk: 5 windows"), 1);
    EXPECT_EQ(reports, (std::vector<Report>{{"Desk", 5, 5}}));
}

// Two processes of one program without a desktop entry each keep their own
// command line: one record per process.
TEST_F(WorkspacesProviderTest, EachProcessKeepsItsOwnCommandLine) {
    // Real processes are started so that each pid belongs to a running program whose command line
    // can be read.
    start();
    QProcess one, two;
    one.start("sleep", {"301"});
    two.start("sleep", {"302"});
    ASSERT_TRUE(one.waitForStarted() && two.waitForStarted());
    for (auto [process, title] : {std::pair{&one, "One"}, std::pair{&two, "Two"}}) {
        const auto pid = std::uint32_t(process->processId());
        desktop.add("sleep", pid, title, QRect(0, 0, 100, 100));
        // Ties the fake window to the real pid, the one the command line is taken from.
        desktop.system.windows.back().localPid = pid;
    }
    provider->capture("Desk");
    // The processes are killed and reaped once the capture has read them.
    one.kill();
    two.kill();
    one.waitForFinished();
    two.waitForFinished();
    ASSERT_EQ(provider->workspaces().size(), 1u);
    const std::vector<AppRecord>& apps = provider->workspaces().front().apps;
    ASSERT_EQ(apps.size(), 2u);
    QStringList seen;
    for (const AppRecord& app : apps) {
        ASSERT_EQ(app.windows.size(), 1u);
        ASSERT_TRUE(app.commandLine);
        // argv[0] as the process has it (QProcess names the full path).
        ASSERT_EQ(app.commandLine->size(), 2);
        EXPECT_TRUE(app.commandLine->front().endsWith("sleep"));
        seen << app.windows[0].title + ": " + QString::fromUtf8(app.commandLine->back());
        EXPECT_EQ(app.arguments, QStringList{app.commandLine->back()});
    }
    seen.sort();
    EXPECT_EQ(seen.join(", ").toStdString(), "One: 301, Two: 302");
}

TEST_F(WorkspacesProviderTest, CaptureWithoutTitledWindowsStoresAnEmptyWorkspace) {
    // The fake desktop has no windows, so the capture stores a workspace with no apps and reports
    // 0 of 0.
    start();
    provider->capture("Nothing");
    ASSERT_EQ(provider->workspaces().size(), 1u);
    EXPECT_TRUE(provider->workspaces()[0].apps.empty());
    EXPECT_EQ(reports, (std::vector<Report>{{"Nothing", 0, 0}}));
}

TEST_F(WorkspacesProviderTest, UpdateKeepsWindowsOverAnEmptySnapshotAndReplacesNone) {
    const Workspace withWindows = named("Full", 2, 2);
    const Workspace without = named("Bare");
    start({withWindows, without});
    LogCapture log("vellaro.workspaces");
    // Neither update sees any window. Full keeps its contents unchanged, including its signature.
    // Bare takes the current signature but keeps its creation time and stays empty. Updates send
    // no progress reports.
    provider->update(withWindows.id);
    provider->update(without.id);
    EXPECT_EQ(provider->workspaces()[0], withWindows);
    const Workspace& bare = provider->workspaces()[1];
    EXPECT_TRUE(bare.apps.empty());
    EXPECT_EQ(bare.displaySignature, "1512x982@0,0|1920x1080@1512,-98");
    EXPECT_EQ(bare.createdAt, without.createdAt);
    EXPECT_EQ(log.count("Updated workspace Bare: 0 windows"), 1);
    EXPECT_TRUE(reports.empty());
}

// A rename made while the update walks the windows is the name that stays.
TEST_F(WorkspacesProviderTest, ARenameDuringAnUpdateStands) {
    // While the update's walk is paused, the rename lands first. The finished update takes its
    // apps from the walk but keeps the newer name.
    const Workspace work = named("Work", 1, 1);
    start({work});
    desktop.add("editor", 30, "Notes", QRect(0, 0, 100, 100));
    walk.holding = true;
    provider->update(work.id);
    provider->rename(work.id, "Writing");
    walk.releaseOldest();
    const Workspace& updated = provider->workspaces()[0];
    EXPECT_EQ(updated.name, "Writing");
    ASSERT_EQ(updated.apps.size(), 1u);
    EXPECT_EQ(updated.apps[0].bundleID, "editor");
    EXPECT_EQ(savedNames(), QStringList{"Writing"});
}

TEST_F(WorkspacesProviderTest, AnUpdateOfAWorkspaceDeletedDuringTheWalkAddsNothing) {
    // A workspace deleted while its update walks is not brought back when the walk finishes.
    const Workspace work = named("Work");
    start({work});
    walk.holding = true;
    provider->update(work.id);
    provider->deleteWorkspace(work.id);
    walk.releaseOldest();
    EXPECT_TRUE(provider->workspaces().empty());
}

TEST_F(WorkspacesProviderTest, WithoutWindowAccessCaptureSetupExplains) {
    start();
    trusted = false;
    // Without access, the Capture Setup item calls the explainer instead of the prompt. `capture`
    // explains too, and it never starts a walk.
    provider->items().back().action();
    EXPECT_EQ(explainers, 1);
    EXPECT_EQ(prompts, 0);
    provider->capture("Desk");
    EXPECT_EQ(explainers, 2);
    EXPECT_EQ(walk.walks, 0);
    EXPECT_TRUE(provider->workspaces().empty());

    trusted = true;
    provider->items().back().action();
    EXPECT_EQ(prompts, 1);
}

TEST_F(WorkspacesProviderTest, AccessLostDuringTheWalkEndsSilently) {
    // Two walks are held: the capture first, then the update. Losing access before they finish
    // makes both end with no explanation, no change, no stored edit and no report.
    const Workspace work = named("Work", 1, 1);
    start({work});
    walk.holding = true;
    provider->capture("Desk");
    provider->update(work.id);
    trusted = false;
    walk.releaseOldest();
    walk.releaseOldest();
    EXPECT_EQ(explainers, 0);
    EXPECT_EQ(names(), QStringList{"Work"});
    EXPECT_EQ(provider->workspaces()[0], work);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(reports.empty());
}

TEST_F(WorkspacesProviderTest, AWalkEndingAfterTheProviderIsGoneDoesNothing) {
    // Destroying the provider while its walk is held must leave the release with nothing to
    // report.
    start();
    walk.holding = true;
    provider->capture("Desk");
    provider.reset();
    walk.releaseOldest();
    EXPECT_TRUE(reports.empty());
}

// The fan shows at most seven workspaces and "Capture Setup" after them:
// dragging that item never moves or removes a stored workspace.
TEST_F(WorkspacesProviderTest, FanDragsNeverTouchCaptureSetup) {
    // Nine workspaces, of which the fan shows seven, then Capture Setup at index 7.
    std::vector<Workspace> nine;
    for (int i = 1; i <= 9; ++i)
        nine.push_back(named(QStringLiteral("W%1").arg(i)));
    start(nine);
    // The source takes ownership of the provider, so from here the test reaches the provider
    // through the source and not through the fixture.
    test::OneSectionDataSource source(SectionKind::workspaces, std::move(provider));
    auto& workspaces = static_cast<WorkspacesProvider&>(source->provider(SectionKind::workspaces));
    const auto stored = [&] {
        QStringList result;
        for (const Workspace& workspace : workspaces.workspaces())
            result << workspace.name;
        return result;
    };
    const QStringList before = stored();

    // Only the seven shown workspaces can be moved. Index 7 is Capture Setup, and moving or
    // removing it is refused.
    EXPECT_EQ(source->movableItemCount(SectionKind::workspaces), 7);
    EXPECT_FALSE(source->moveItem(SectionKind::workspaces, 7, 0));
    EXPECT_FALSE(source->moveItem(SectionKind::workspaces, 0, 7));
    EXPECT_FALSE(source->removeItem(SectionKind::workspaces, 7));
    EXPECT_EQ(stored(), before);

    // Indices refer to the stored list. Moving W1 from 0 to 6 leaves W8 at 7 and W9 last, so only
    // the first eight are compared.
    EXPECT_TRUE(source->moveItem(SectionKind::workspaces, 0, 6));
    EXPECT_EQ(stored().mid(0, 8), (QStringList{"W2", "W3", "W4", "W5", "W6", "W7", "W1", "W8"}));

    // Deleting the last seven of nine leaves W2 and W3, which moves Capture Setup to index 2.
    for (int i = 0; i < 7; ++i)
        workspaces.deleteWorkspace(workspaces.workspaces().back().id);
    ASSERT_EQ(stored(), (QStringList{"W2", "W3"}));
    EXPECT_EQ(source->items(SectionKind::workspaces).back().label(), "Capture Setup");
    EXPECT_FALSE(source->moveItem(SectionKind::workspaces, 2, 0));
    EXPECT_FALSE(source->removeItem(SectionKind::workspaces, 2));
    // Removing a workspace returns a toast whose undo puts the workspace back.
    const std::optional<MenuDataSource::Toast> toast =
        source->removeItem(SectionKind::workspaces, 0);
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->message, QStringLiteral(u"Workspace \u201cW2\u201d deleted"));
    toast->undo();
    EXPECT_EQ(stored(), (QStringList{"W2", "W3"}));
}

struct SignatureCase {
    const char* name;
    // One rectangle per monitor, used as both of its frames.
    QList<QRect> frames;
    QString signature;
};

class DisplaySignatureTable : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(DisplaySignatureTable, DescribesTheMonitors) {
    QList<Monitor> monitors;
    for (const QRect& frame : GetParam().frames)
        monitors.append({"M", frame, frame});
    EXPECT_EQ(displaySignature(monitors), GetParam().signature);
}

// Across these rows, x is taken from the first monitor's left edge. The y value is the first
// monitor's bottom minus this monitor's bottom: 982 - 1080 = -98 in one row, and (300 + 1080) -
// 1024 = 356 in the other. No monitors gives an empty signature.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplaySignatureTable,
    ::testing::Values(SignatureCase{"None", {}, ""},
                      SignatureCase{"One", {QRect(0, 0, 1920, 1080)}, "1920x1080@0,0"},
                      SignatureCase{"TallerOnTheRight",
                                    {QRect(0, 0, 1512, 982), QRect(1512, 0, 1920, 1080)},
                                    "1512x982@0,0|1920x1080@1512,-98"},
                      SignatureCase{"AboveAndLeftOfAFirstThatIsNotAtTheOrigin",
                                    {QRect(1280, 300, 1920, 1080), QRect(0, 0, 1280, 1024)},
                                    "1920x1080@0,0|1280x1024@-1280,356"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellaro
