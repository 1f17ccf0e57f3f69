/*
 * Exercises the apps provider through the fixture's fakes. A table of edits to the pinned list
 * checks the resulting order, the number of change announcements and whether apps.json was
 * written. Separate tests cover what the dial shows, how pins appear as their entries are read,
 * menus and activation of running apps, handlers outliving the provider, the settings pane's view,
 * late icons, two copies sharing one apps.json, and Exec lines the launcher refuses. Most tests
 * pin apps by writing apps.json before make(), so the provider starts with them.
 */
#include "features/apps/AppsProvider.h"

#include "AppsProviderFixture.h"
#include "model/LogCapture.h"
#include "platform/apps/ProcessAppLauncher.h"
#include "support/ManualScheduler.h"
#include "support/TwoCopiesCase.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace vellaro {
namespace {
using test::AppsProviderFixture;

struct EditCase {
    const char* name;
    QStringList pins;
    QStringList uninstalled;
    std::function<void(AppsProvider&, AppsProviderFixture&)> edit;
    QStringList expectedPins;
    int expectedChanges;
    bool expectSaved;
};

class AppsProviderEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(AppsProviderEditTest, EditsThePinnedList) {
    const EditCase& c = GetParam();
    AppsProviderFixture fixture;
    fixture.pinFile(c.pins);
    for (const QString& id : c.uninstalled)
        fixture.uninstall(id);
    AppsProvider& provider = fixture.make();
    // Deleting apps.json after the provider is made means the file exists at the end only if the
    // edit wrote it, which expectSaved checks.
    QFile::remove(fixture.storePath());

    c.edit(provider, fixture);
    // Waits until the provider's saves are on disk, so the file checks below see what the edit
    // wrote.
    fixture.settle();

    EXPECT_EQ(fixture.pinnedIds(), c.expectedPins) << c.name;
    EXPECT_EQ(fixture.changes, c.expectedChanges) << c.name;
    EXPECT_EQ(QFile::exists(fixture.storePath()), c.expectSaved) << c.name;
    // When the edit saved, reloading from disk must give exactly the provider's configuration,
    // missing pins included.
    if (c.expectSaved) {
        EXPECT_EQ(AppsStore(fixture.storePath(), {}).load().pinned, provider.configuration().pinned)
            << c.name;
    }
}

using Edit = std::function<void(AppsProvider&, AppsProviderFixture&)>;

INSTANTIATE_TEST_SUITE_P(
    Table, AppsProviderEditTest,
    ::testing::Values(EditCase{"dragging the first item onto the third",
                               {"a", "b", "c"},
                               {},
                               Edit([](AppsProvider& p, auto&) { EXPECT_TRUE(p.moveEntry(0, 2)); }),
                               {"b", "c", "a"},
                               1,
                               true},
                      EditCase{"dragging the third item onto the first",
                               {"a", "b", "c"},
                               {},
                               Edit([](AppsProvider& p, auto&) { EXPECT_TRUE(p.moveEntry(2, 0)); }),
                               {"c", "a", "b"},
                               1,
                               true},
                      EditCase{"dragging maps dial indices past a missing pin",
                               {"a", "x", "b", "c"},
                               {"x"},
                               Edit([](AppsProvider& p, auto&) { EXPECT_TRUE(p.moveEntry(0, 2)); }),
                               {"x", "b", "c", "a"},
                               1,
                               true},
                      EditCase{"a drag onto itself or out of range does nothing",
                               {"a", "b"},
                               {},
                               Edit([](AppsProvider& p, auto&) {
                                   // Index 1 onto itself is no move. With two pins, index 2 is
                                   // past the end and -1 is below zero, so all three are refused
                                   // with no change and no save.
                                   EXPECT_FALSE(p.moveEntry(1, 1));
                                   EXPECT_FALSE(p.moveEntry(0, 2));
                                   EXPECT_FALSE(p.moveEntry(-1, 0));
                               }),
                               {"a", "b"},
                               0,
                               false},
                      EditCase{"removing then undoing restores the old position",
                               {"a", "b", "c"},
                               {},
                               Edit([](AppsProvider& p, auto&) {
                                   // The undo puts b back at index 1. The remove and the undo
                                   // count one change each, 2 in all.
                                   const auto undo = p.removeEntry(1);
                                   ASSERT_TRUE(undo);
                                   undo();
                               }),
                               {"a", "b", "c"},
                               2,
                               true},
                      EditCase{"undoing after the app was pinned again does nothing",
                               {"a", "b", "c"},
                               {},
                               Edit([](AppsProvider& p, AppsProviderFixture& f) {
                                   // Re-adding b appends it, so the list is a, c, b. The undo then
                                   // finds b pinned and does nothing, leaving the two changes from
                                   // the remove and the add.
                                   const auto undo = p.removeEntry(1);
                                   p.add({{"b", "B", f.entryPath("b")}});
                                   undo();
                               }),
                               {"a", "c", "b"},
                               2,
                               true},
                      EditCase{"undoing the last of three after the list shrank puts it at the end",
                               {"a", "b", "c"},
                               {},
                               Edit([](AppsProvider& p, auto&) {
                                   // Removing c at index 2 and then a leaves only b. The undo asks
                                   // for index 2 in a one-pin list, so c goes at the end, giving
                                   // b, c after three changes.
                                   const auto undo = p.removeEntry(2);
                                   p.remove("a");
                                   undo();
                               }),
                               {"b", "c"},
                               3,
                               true},
                      EditCase{"the add item or an index out of range removes nothing",
                               {"a", "b"},
                               {},
                               Edit([](AppsProvider& p, auto&) {
                                   // With a and b shown, index 2 is the Add App item, so it is
                                   // refused just like -1.
                                   EXPECT_FALSE(p.removeItem(2));
                                   EXPECT_FALSE(p.removeItem(-1));
                               }),
                               {"a", "b"},
                               0,
                               false},
                      EditCase{"stepping the first pin up does nothing and writes nothing",
                               {"a", "b"},
                               {},
                               Edit([](AppsProvider& p, auto&) { p.move("a", -1); }),
                               {"a", "b"},
                               0,
                               false},
                      EditCase{"stepping an unknown pin does nothing",
                               {"a", "b"},
                               {},
                               Edit([](AppsProvider& p, auto&) { p.move("zz", 1); }),
                               {"a", "b"},
                               0,
                               false},
                      EditCase{"stepping down swaps with the next pin",
                               {"a", "b", "c"},
                               {},
                               Edit([](AppsProvider& p, auto&) { p.move("a", 1); }),
                               {"b", "a", "c"},
                               1,
                               true},
                      EditCase{"adding apps all pinned already still saves and announces",
                               {"a", "b"},
                               {},
                               Edit([](AppsProvider& p, AppsProviderFixture& f) {
                                   // a is already pinned, so the list stays a, b, yet the add
                                   // still counts one change and writes apps.json.
                                   p.add({{"a", "A", f.entryPath("a")}});
                               }),
                               {"a", "b"},
                               1,
                               true},
                      EditCase{"an app named twice in one add is pinned once",
                               {"a"},
                               {},
                               Edit([](AppsProvider& p, AppsProviderFixture& f) {
                                   // The second c is dropped and first-seen order kept, so c then
                                   // b follow a, all in one change.
                                   p.add({{"c", "C", f.entryPath("c")},
                                          {"b", "B", f.entryPath("b")},
                                          {"c", "C", f.entryPath("c")}});
                               }),
                               {"a", "c", "b"},
                               1,
                               true},
                      EditCase{"removing by ID removes every pin of it",
                               {"a", "b"},
                               {},
                               Edit([](AppsProvider& p, auto&) { p.remove("a"); }),
                               {"b"},
                               1,
                               true}));

TEST(AppsProviderTest, ShowsSevenResolvablePinsThenAddApp) {
    const struct {
        const char* name;
        QStringList pins;
        QStringList uninstalled;
        QStringList labels;
    } cases[] = {
        {"nine pins",
         {"a", "b", "c", "d", "e", "f", "g", "h", "i"},
         {},
         {"A", "B", "C", "D", "E", "F", "G", "Add App"}},
        {"two early pins no longer installed",
         {"a", "b", "c", "d", "e", "f", "g", "h", "i"},
         {"b", "c"},
         {"A", "D", "E", "F", "G", "H", "I", "Add App"}},
        {"no pins", {}, {}, {"Add App"}},
    };
    for (const auto& c : cases) {
        AppsProviderFixture fixture;
        fixture.pinFile(c.pins);
        for (const QString& id : c.uninstalled)
            fixture.uninstall(id);
        AppsProvider& provider = fixture.make();
        EXPECT_EQ(fixture.labels(), c.labels) << c.name;
        EXPECT_EQ(fixture.pinnedIds(), c.pins) << c.name << ": missing pins stay pinned";
        EXPECT_EQ(provider.removableItemCount(), c.labels.size() - 1) << c.name;
    }
}

// The pins' entries are read where the check says (off the main thread in
// the program): a pin shows once its entry is read, and keeps it while it is
// read again.
TEST(AppsProviderTest, APinShowsOnceItsEntryIsReadAndKeepsItWhileItIsReadAgain) {
    AppsProviderFixture fixture;
    fixture.pinFile({"a", "b"});
    std::vector<std::pair<QString, std::function<void(std::optional<DesktopEntry>)>>> reads;
    // Each read is parked with its answer instead of being answered, so the test decides when, and
    // in which order, entries come back.
    fixture.checkPin = [&](const PinnedApp& pin, QObject*,
                           std::function<void(std::optional<DesktopEntry>)> answer) {
        reads.emplace_back(pin.bundleID, std::move(answer));
    };
    const AppCatalog catalog(AppCatalog::Options{{fixture.data.path()}, {}, {}});
    // The pending read is removed before it is answered, so answering the same id twice fails the
    // assertion instead of running a stale callback.
    const auto answer = [&](const QString& id, bool found) {
        const auto read = std::find_if(reads.begin(), reads.end(),
                                       [&](const auto& pending) { return pending.first == id; });
        ASSERT_NE(read, reads.end()) << id.toStdString();
        const auto done = read->second;
        reads.erase(read);
        done(found ? catalog.find(id) : std::nullopt);
    };
    AppsProvider& provider = fixture.make();
    EXPECT_EQ(fixture.labels(), QStringList{"Add App"}) << "nothing read yet";
    // Even when b is answered before a, the pins show in pinned order, and each answer announces
    // one change: 2 in all.
    answer("b", true);
    EXPECT_EQ(fixture.labels(), QStringList({"B", "Add App"}));
    answer("a", true);
    EXPECT_EQ(fixture.labels(), QStringList({"A", "B", "Add App"}));
    EXPECT_EQ(fixture.changes, 2);

    // A move reads both again; meanwhile they stand, in their new order.
    provider.move("a", 1);
    // While the move's rereads are pending, the old entries stay shown in the new order. Answering
    // b as missing then drops it, and a's answer leaves the list as it was.
    EXPECT_EQ(fixture.labels(), QStringList({"B", "A", "Add App"}));
    ASSERT_EQ(reads.size(), 2u);
    answer("b", false);
    EXPECT_EQ(fixture.labels(), QStringList({"A", "Add App"}));
    answer("a", true);
    EXPECT_EQ(fixture.labels(), QStringList({"A", "Add App"}));
}

TEST(AppsProviderTest, TheAddItemOpensThePicker) {
    AppsProviderFixture fixture;
    fixture.pinFile({"a"});
    AppsProvider& provider = fixture.make();
    const std::vector<MenuItem> items = provider.items();
    // The Add App item has the plus symbol and no menu, and its action only opens the picker.
    EXPECT_EQ(items.back().icon().symbolName(), QStringLiteral("plus"));
    EXPECT_TRUE(items.back().menuActions.empty());
    items.back().action();
    EXPECT_EQ(fixture.pickerShown, 1);
}

// The stored path does not exist, so the entry is found by its id under the data folder and
// launched by that id, while the configuration keeps the stored path unchanged.
TEST(AppsProviderTest, AMovedEntryIsFoundByItsIdAndTheStoredPathStays) {
    AppsProviderFixture fixture;
    AppsConfiguration configuration;
    configuration.pinned.push_back({"a", "A", "/old/place/a.desktop"});
    AppsStore(fixture.storePath(), {}).save(configuration);
    AppsProvider& provider = fixture.make();
    ASSERT_EQ(provider.entries().size(), 1u);
    EXPECT_EQ(provider.entries()[0].path, fixture.entryPath("a"));
    provider.items().front().action();
    EXPECT_EQ(fixture.launcher.launched, QStringList{"a"});
    EXPECT_EQ(provider.configuration().pinned[0].path, QStringLiteral("/old/place/a.desktop"));
}

// A change is announced only when a shown dot flips. Running a with an unpinned app flips a's dot
// (1). Dropping the unpinned app flips none, and refresh announces nothing. Clearing the list
// flips a's dot back (2).
TEST(AppsProviderTest, RunningDotsFollowTheRunningApps) {
    AppsProviderFixture fixture;
    fixture.pinFile({"a", "b"});
    AppsProvider& provider = fixture.make();
    EXPECT_FALSE(provider.items()[0].showsRunningDot);

    fixture.running.setRunning({"a", "unpinned"});
    EXPECT_EQ(fixture.changes, 1);
    EXPECT_TRUE(provider.items()[0].showsRunningDot);
    EXPECT_FALSE(provider.items()[1].showsRunningDot);

    fixture.running.setRunning({"a"});
    EXPECT_EQ(fixture.changes, 1) << "no dot changed";
    provider.refresh();
    EXPECT_EQ(fixture.changes, 1);

    fixture.running.setRunning({});
    EXPECT_EQ(fixture.changes, 2);
    EXPECT_FALSE(provider.items()[0].showsRunningDot);
    // Dot changes leave apps.json holding the pins written before.
    EXPECT_FALSE(fixture.storedText().isEmpty()) << "the pins file was there before";
}

// Collects the titles of a menu's actions in order, so whole menus can be compared at once.
QStringList titles(const std::vector<MenuAction>& actions) {
    QStringList names;
    for (const MenuAction& action : actions)
        names << action.title();
    return names;
}

// Hide and Quit appear only for b, the running app, so b's menu indices are 1 Reveal, 2 Hide, 3
// Quit and 4 Remove; the run calls below rely on that order.
TEST(AppsProviderTest, MenusOfferHideAndQuitOnlyForRunningApps) {
    AppsProviderFixture fixture;
    fixture.pinFile({"a", "b"});
    fixture.running.running = {"b"};
    AppsProvider& provider = fixture.make();
    const std::vector<MenuItem> items = provider.items();
    EXPECT_EQ(titles(items[0].menuActions),
              (QStringList{"Open", "Reveal in Files", "Remove from Vellaro"}));
    ASSERT_EQ(titles(items[1].menuActions),
              (QStringList{"Open", "Reveal in Files", "Hide", "Quit", "Remove from Vellaro"}));

    items[1].menuActions[1].run();
    items[1].menuActions[2].run();
    items[1].menuActions[3].run();
    EXPECT_EQ(fixture.desktop.revealed, QStringList{fixture.entryPath("b")});
    EXPECT_EQ(fixture.running.hidden, QStringList{"b"});
    EXPECT_EQ(fixture.running.quitted, QStringList{"b"});
    items[1].menuActions[4].run();
    EXPECT_EQ(fixture.pinnedIds(), QStringList{"a"});
}

// A running app is brought forward rather than launched again. A failed launch from Open both logs
// a line and tells the user. The notAnswering outcome tells the user with no reason given, so
// failuresTold ends up holding both messages in that order.
TEST(AppsProviderTest, ActivatingBringsARunningAppForwardAndLaunchesOnlyOtherwise) {
    AppsProviderFixture fixture;
    fixture.pinFile({"a", "b"});
    fixture.running.running = {"a"};
    AppsProvider& provider = fixture.make();
    const std::vector<MenuItem> items = provider.items();

    items[0].action();
    EXPECT_EQ(fixture.running.activated, QStringList{"a"});
    EXPECT_TRUE(fixture.launcher.launched.isEmpty()) << "a second copy must not start";

    items[1].action();
    EXPECT_EQ(fixture.launcher.launched, QStringList{"b"});

    fixture.launcher.outcome = LaunchOutcome::failure(QStringLiteral("No such file or directory"));
    test::LogCapture log("vellaro.apps");
    items[1].menuActions[0].run();
    EXPECT_EQ(log.count(QStringLiteral("Open failed for B: No such file or directory")), 1);
    // A program on a mount that stopped answering.
    fixture.launcher.outcome = {LaunchOutcome::State::notAnswering, {}};
    items[1].action();
    EXPECT_EQ(fixture.failuresTold,
              (QStringList{
                  QStringLiteral(u"\u201cB\u201d could not be opened: No such file or directory"),
                  QStringLiteral(u"\u201cB\u201d is not answering")}));
}

// The items and the undo are taken while the provider lives. Once it is reset, their handlers must
// do nothing: no launch happens, and the undo has no list to restore.
TEST(AppsProviderTest, HandlersDoNothingOnceTheProviderIsGone) {
    AppsProviderFixture fixture;
    fixture.pinFile({"a", "b"});
    AppsProvider& provider = fixture.make();
    const std::vector<MenuItem> items = provider.items();
    const auto undo = provider.removeEntry(0);
    fixture.provider.reset();
    items[0].action();
    items[0].menuActions.back().run();
    undo();
    EXPECT_TRUE(fixture.launcher.launched.isEmpty());
}

// The pane's pinnedEntries lists only pins whose entries resolve, while pinnedBundleIDs keeps
// "gone" as well. lookUp returns a name and an icon for an installed entry and nothing for an id
// without one.
TEST(AppsProviderTest, TheSettingsPaneSeesPinsInstalledAppsAndIcons) {
    AppsProviderFixture fixture;
    fixture.pinFile({"a", "gone"});
    fixture.installedApps = {{"b", "B", fixture.entryPath("b")}};
    AppsPaneSource& pane = fixture.make();

    const std::vector<AppsPaneSource::PinnedEntry> pins = pane.pinnedEntries();
    ASSERT_EQ(pins.size(), 1u);
    EXPECT_EQ(pins[0].name, QStringLiteral("A"));
    EXPECT_EQ(pane.pinnedBundleIDs(), (QSet<QString>{"a", "gone"}));

    const std::optional<AppsPaneSource::AppLook> b = pane.lookUp(QStringLiteral("b"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name, QStringLiteral("B"));
    EXPECT_FALSE(b->icon.isNull());
    EXPECT_FALSE(pane.lookUp(QStringLiteral("gone")));
    EXPECT_FALSE(pane.icon(fixture.installedApps[0]).isNull());

    // An answer for a pane that is gone is dropped; a live one gets the list.
    // The scan is held until both have asked: a scan done before the index
    // waits on it is answered at once, while the pane is still there.
    fixture.holdScan = true;
    auto* gone = new QObject;
    bool goneAnswered = false;
    pane.installedApps(gone, [&](const std::vector<InstalledApp>&) { goneAnswered = true; });
    delete gone;
    QObject live;
    std::vector<InstalledApp> received;
    pane.installedApps(&live, [&](const std::vector<InstalledApp>& apps) { received = apps; });
    // Releasing the semaphore lets the held scan return installedApps. The wait spins the event
    // loop until the live pane's answer is delivered.
    fixture.scanReleased.release();
    ASSERT_TRUE(test::waitUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, fixture.installedApps);
    EXPECT_FALSE(goneAnswered);
}

// Two copies of the program sharing the home, each with the pins loaded:
// what one saves keeps what the other saved since, and the copy that saves
// shows it on its dial.
TEST(AppsProviderTest, IconsThatComeInLaterAreDrawnThen) {
    test::AppsProviderFixture fixture;
    fixture.pinFile({"a", "b"});
    // With iconsIn false, the icon callback returns null images, so the items start without
    // pictures; the provider must still have asked to hear of arrivals.
    fixture.iconsIn = false;
    AppsProvider& provider = fixture.make();
    ASSERT_EQ(provider.items().size(), 3u);
    EXPECT_TRUE(provider.items()[0].icon().image().isNull());
    ASSERT_TRUE(fixture.iconsArrived);

    fixture.iconsIn = true;
    // The first arrival changes the images and announces once. A second arrival with the same
    // images announces nothing.
    fixture.iconsArrived();
    EXPECT_EQ(fixture.changes, 1);
    EXPECT_FALSE(provider.items()[0].icon().image().isNull());
    EXPECT_FALSE(provider.pinnedEntries()[1].icon.isNull());
    fixture.iconsArrived();
    EXPECT_EQ(fixture.changes, 1) << "nothing new, nothing told";
}

// Each step edits one copy and settles it, so its save is on disk and the other copy's earlier
// saves have been taken in. At the end, the file must hold the merged pins, and the copy that
// acted last must hold them and show them uppercased, followed by Add App.
TEST(AppsProviderTest, TwoCopiesSharingTheHomeKeepWhatTheOtherPinnedAndUnpinned) {
    using Edit = std::function<void(AppsProvider&, AppsProviderFixture&)>;
    const auto pin = [](const char* id) -> Edit {
        return [id](AppsProvider& provider, AppsProviderFixture& fixture) {
            provider.add({{id, QString::fromLatin1(id).toUpper(), fixture.entryPath(id)}});
        };
    };
    const auto unpin = [](const char* id) -> Edit {
        return [id](AppsProvider& provider, AppsProviderFixture&) { provider.remove(id); };
    };
    const auto move = [](const char* id, int step) -> Edit {
        return
            [id, step](AppsProvider& provider, AppsProviderFixture&) { provider.move(id, step); };
    };
    using Case = test::TwoCopiesCase<Edit>;
    // In the last case, the second copy pins c, the first pins d and unpins c, then the second
    // pins e. The second copy's save must keep both of the first copy's edits, giving a, b, e, d.
    const Case cases[] = {
        {"the second pins, the first unpins another", {{1, pin("c")}, {0, unpin("a")}}, {"b", "c"}},
        {"the second unpins, the first pins", {{1, unpin("a")}, {0, pin("c")}}, {"b", "c"}},
        {"the second pins, the first reorders",
         {{1, pin("c")}, {0, move("a", 1)}},
         {"b", "c", "a"}},
        {"the first unpins what the second pinned, the second pins again",
         {{1, pin("c")}, {0, pin("d")}, {0, unpin("c")}, {1, pin("e")}},
         {"a", "b", "e", "d"}},
    };
    for (const Case& c : cases) {
        AppsProviderFixture first, second;
        first.pinFile({"a", "b"});
        first.make();
        second.make(first.storePath());
        AppsProviderFixture* copies[] = {&first, &second};
        for (const auto& step : c.steps) {
            step.edit(*copies[step.copy]->provider, *copies[step.copy]);
            copies[step.copy]->settle();
        }

        QStringList saved;
        for (const PinnedApp& pin : AppsStore(first.storePath(), {}).load().pinned)
            saved << pin.bundleID;
        EXPECT_EQ(saved, c.saved) << c.name;
        AppsProviderFixture& last = *copies[c.steps.back().copy];
        EXPECT_EQ(last.pinnedIds(), c.saved) << c.name;
        QStringList shown;
        for (const QString& id : c.saved)
            shown << id.toUpper();
        EXPECT_EQ(last.labels(), shown << "Add App") << c.name;
    }
}

// One Exec line the desktop-entry rules refuse, with the name used as the generated test's suffix.
struct RefusedExecCase {
    const char* name;
    const char* exec;
};

class AppsProviderRefusedExecTest : public ::testing::TestWithParam<RefusedExecCase> {};

// An Exec line the desktop-entry rules refuse runs nothing; choosing the
// pinned app says so to the user instead of only to the log.
TEST_P(AppsProviderRefusedExecTest, ChoosingItTellsTheUser) {
    // This provider uses the real ProcessAppLauncher instead of the fixture's fake, so the refusal
    // comes from its own reading of the Exec line.
    AppsProviderFixture fixture;
    test::writeTextFile(fixture.entryPath("broken"),
                        QByteArray("[Desktop Entry]\nType=Application\nName=Broken\nExec=") +
                            GetParam().exec + "\n");
    AppsConfiguration pins;
    pins.pinned.push_back(fixture.pin("broken"));
    AppsStore(fixture.storePath(), {}).save(pins);
    test::ManualScheduler scheduler;
    ProcessAppLauncher launcher(scheduler);
    QStringList told;
    AppsProvider provider(
        std::make_unique<AppsStore>(fixture.storePath(), [] { return std::vector<PinnedApp>(); }),
        std::make_unique<InstalledAppsIndex>([] { return std::vector<InstalledApp>(); }),
        AppsProvider::Services{AppCatalog(AppCatalog::Options{{fixture.data.path()}, {}, {}}),
                               fixture.running,
                               launcher,
                               fixture.desktop,
                               {},
                               {},
                               {},
                               [&](const QString& message) { told << message; }});
    const std::vector<MenuItem> items = provider.items();
    // BROKEN is the name fixture.pin stored with the pin, not the entry's Name=Broken.
    ASSERT_EQ(items.front().label(), QStringLiteral("BROKEN"));
    items.front().action();
    // A program named without a folder is looked for on PATH off the main thread.
    ASSERT_TRUE(test::waitUntil([&] { return !told.isEmpty(); }));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(
        told.front().startsWith(QStringLiteral(u"\u201cBROKEN\u201d could not be opened: ")))
        << told.front().toStdString();
}

// The last argument turns each row's name into its test name, such as
// Table/AppsProviderRefusedExecTest.ChoosingItTellsTheUser/ATab.
INSTANTIATE_TEST_SUITE_P(Table, AppsProviderRefusedExecTest,
                         ::testing::Values(RefusedExecCase{"AnEnvironmentAssignment", "FOO=1 true"},
                                           RefusedExecCase{"AnUnquotedTilde", "ls ~"},
                                           RefusedExecCase{"AnUnquotedStar", "ls *"},
                                           RefusedExecCase{"AnUnquotedVariable", "echo $HOME"},
                                           RefusedExecCase{"ATab", "true\targ"},
                                           RefusedExecCase{"ATrailingPercent", "true %"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellaro
