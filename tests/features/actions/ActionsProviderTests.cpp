/*
 * Tests ActionsProvider on a settings store in a temporary folder, using fake authorization,
 * input-mute and keep-awake services, and runners that append what they would do to ran. The cases
 * cover how the order and hidden lists shape the items, how moves and removals write back to the
 * store, how items call their runners, and how the microphone and keep-awake items follow their
 * services. changes counts the provider's onChange calls, which is how the tests see it asking its
 * view to redraw.
 */
#include "FakeActionServices.h"
#include "features/actions/ActionsProvider.h"
#include "features/actions/ActionsProviderTestAccess.h"
#include "model/LogCapture.h"
#include "model/SettingsStore.h"
#include "model/SymbolCatalog.h"
#include "model/SymbolCatalogTestAccess.h"
#include "platform/session/Notifications.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::FakeAuthorization;
using test::FakeInputMute;
using test::FakeKeepAwake;

// This list and catalogIds run in parallel in the default order: catalogIds[i] is the id of
// catalogLabels[i].
const QStringList catalogLabels{"Screenshot Area", "Screenshot Window", "Do Not Disturb",
                                "Dark Mode",       "Lock Screen",       "Mute Mic",
                                "Keep Awake",      "Empty Trash"};
const QStringList catalogIds{"screenshot-area", "screenshot-window", "focus",      "dark-mode",
                             "lock-screen",     "mic-mute",          "keep-awake", "empty-trash"};

// A provider on a real settings store in a temporary folder.
class ActionsProviderTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so folder, notifications, store and the fakes all
    // exist before provider is given references to them and to runners that capture this.
    ActionsProviderTest()
        : store(folder.path(), notifications),
          provider(store, authorization, input, keepAwake, recordingRunners()) {
        // onChange is set only after construction, so changes starts from zero in each test.
        provider.setOnChange([this] { ++changes; });
    }

    ActionRunners recordingRunners() {
        ActionRunners runners;
        runners.screenshot = [this](ScreenshotArea area, ScreenshotDestination destination) {
            ran << QStringLiteral("screenshot %1 %2")
                       .arg(area == ScreenshotArea::area ? "area" : "window",
                            destination == ScreenshotDestination::file ? "file" : "clipboard");
        };
        runners.toggleDoNotDisturb = [this] { ran << "dnd"; };
        runners.showDoNotDisturbSetup = [this] { ran << "dnd setup"; };
        // Returns backend as it stands at call time, so a test can change it and then fire
        // backendChanged.
        runners.doNotDisturbBackend = [this] { return backend; };
        runners.watchDoNotDisturbBackend = [this](std::function<void()> changed) {
            backendChanged = std::move(changed);
        };
        runners.toggleDarkMode = [this] { ran << "dark"; };
        runners.lockScreen = [this] { ran << "lock"; };
        runners.emptyTrash = [this] { ran << "trash"; };
        // Stands in for the permission step. When authorised it runs the action at once; otherwise
        // it keeps the action in parked, so a test can grant later and run it.
        runners.withMicrophone = [this](std::function<void()> action) {
            if (authorization.current == MicrophoneAuthorization::authorized)
                action();
            else
                parked = std::move(action);
        };
        return runners;
    }

    QStringList labels() {
        QStringList result;
        for (const MenuItem& item : provider.items())
            result << item.label();
        return result;
    }
    // A missing label records a failure and returns an empty item, so the test continues instead
    // of crashing.
    MenuItem item(const QString& label) {
        for (MenuItem& item : provider.items()) {
            if (item.label() == label)
                return item;
        }
        ADD_FAILURE() << "no item " << label.toStdString();
        return MenuItem(QString(), MenuItem::Icon::symbol(QString()));
    }
    void choose(const QString& label) { item(label).action(); }
    // Both lists are overwritten in one store update, so each table case starts from its own
    // state.
    void setLists(const QStringList& order, const QStringList& hidden) {
        store.update([&](VellaroSettings& s) {
            s.actionOrder = order;
            s.hiddenActions = hidden;
        });
    }

    QTemporaryDir folder;
    Notifications notifications;
    SettingsStore store;
    FakeAuthorization authorization;
    FakeInputMute input;
    FakeKeepAwake keepAwake;
    QStringList ran;
    std::optional<QString> backend;
    std::function<void()> backendChanged;
    std::function<void()> parked;
    ActionsProvider provider;
    int changes = 0;
};

// Listed ids come first, with repeats and unknown ids dropped, and unlisted ids follow in catalog
// order. Hidden ids leave the items and come back from hiddenActionList in that same effective
// order, once each. For example, order {empty-trash, dark-mode} with focus, dark-mode and
// empty-trash hidden reports them as empty-trash, dark-mode, focus.
TEST_F(ActionsProviderTest, OrderAndHiddenListsShapeTheFan) {
    struct Case {
        const char* name;
        QStringList order;
        QStringList hidden;
        QStringList expected;
        QStringList hiddenIds;
    };
    const QStringList allHidden = catalogIds;
    const std::vector<Case> cases{
        {"fresh", {}, {}, catalogLabels, {}},
        {"repeats and unknown ids are skipped",
         {"lock-screen", "lock-screen", "teleport"},
         {},
         {"Lock Screen", "Screenshot Area", "Screenshot Window", "Do Not Disturb", "Dark Mode",
          "Mute Mic", "Keep Awake", "Empty Trash"},
         {}},
        {"everything hidden", {}, allHidden, {}, catalogIds},
        {"hidden list in the user's order, unknown ids left out",
         {"empty-trash", "dark-mode"},
         {"focus", "dark-mode", "nonsense", "empty-trash", "focus"},
         {"Screenshot Area", "Screenshot Window", "Lock Screen", "Mute Mic", "Keep Awake"},
         {"empty-trash", "dark-mode", "focus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLists(c.order, c.hidden);
        EXPECT_EQ(labels(), c.expected);
        // removableItemCount equals the number of visible items.
        EXPECT_EQ(provider.removableItemCount(), c.expected.size());
        QStringList hiddenIds;
        for (const auto& [id, label] : provider.hiddenActionList()) {
            hiddenIds << id;
            EXPECT_EQ(label, catalogLabels[catalogIds.indexOf(id)]);
        }
        EXPECT_EQ(hiddenIds, c.hiddenIds);
    }
}

// Indices are positions among the visible items. A move to the same place, to or from 8 (one past
// the last of eight), or from -1 returns false and leaves the stored order untouched. A real move
// stores the visible ids in their new order followed by the hidden ones. With focus hidden the
// visible row is area, window, dark-mode, …, so moving 0 to 2 gives window, dark-mode, area.
TEST_F(ActionsProviderTest, MovesWriteTheVisibleOrderThenTheHiddenOnes) {
    struct Case {
        const char* name;
        QStringList hidden;
        std::int64_t from, to;
        bool moves;
        QStringList stored;
    };
    const std::vector<Case> cases{
        {"same place", {}, 0, 0, false, {}},
        {"to the end bound", {}, 0, 8, false, {}},
        {"from the end bound", {}, 8, 0, false, {}},
        {"negative", {}, -1, 2, false, {}},
        {"with focus hidden",
         {"focus"},
         0,
         2,
         true,
         {"screenshot-window", "dark-mode", "screenshot-area", "lock-screen", "mic-mute",
          "keep-awake", "empty-trash", "focus"}},
        {"backwards",
         {},
         7,
         0,
         true,
         {"empty-trash", "screenshot-area", "screenshot-window", "focus", "dark-mode",
          "lock-screen", "mic-mute", "keep-awake"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unknown teleport id stays in the store after a refused move but is gone from a
        // written order, which tells the two outcomes apart.
        setLists({QStringLiteral("teleport")}, c.hidden);
        const QString before = store.settings().actionOrder.join(',');
        EXPECT_EQ(provider.moveItem(c.from, c.to), c.moves);
        if (c.moves)
            EXPECT_EQ(store.settings().actionOrder, c.stored);
        else
            EXPECT_EQ(store.settings().actionOrder.join(','), before);
    }
}

// Removal by an out-of-range index returns nothing. A removal adds the id to hiddenActions and
// returns an undo that takes it out again.
TEST_F(ActionsProviderTest, RemovalHidesWithUndoAndNamesTheLabelShown) {
    EXPECT_FALSE(provider.removeItem(8));
    EXPECT_FALSE(provider.removeItem(-1));
    EXPECT_TRUE(store.settings().hiddenActions.isEmpty());

    auto removal = provider.removeItem(0);
    ASSERT_TRUE(removal);
    EXPECT_EQ(removal->title, QStringLiteral("Screenshot Area"));
    EXPECT_EQ(store.settings().hiddenActions, QStringList{"screenshot-area"});
    EXPECT_EQ(labels().size(), 7);
    removal->undo();
    EXPECT_TRUE(store.settings().hiddenActions.isEmpty());

    // The title is the label as it stood: a muted microphone reads "Unmute Mic".
    input.state = true;
    provider.refresh();
    // Index 5 is the microphone item in the default order.
    auto mic = provider.removeItem(5);
    ASSERT_TRUE(mic);
    EXPECT_EQ(mic->title, QStringLiteral("Unmute Mic"));
    EXPECT_EQ(provider.hiddenActionList().front().second, QStringLiteral("Unmute Mic"));
}

// Each main action and each item's single extra menu action must reach its own runner, and ran
// records the calls in order. The extra actions send screenshots to the clipboard and open the
// do-not-disturb setup.
TEST_F(ActionsProviderTest, ItemsRunTheirRunners) {
    backend = QStringLiteral("GNOME");
    for (const QString label : {"Screenshot Area", "Screenshot Window", "Do Not Disturb",
                                "Dark Mode", "Lock Screen", "Empty Trash"})
        choose(label);
    for (const QString label : {"Screenshot Area", "Screenshot Window", "Do Not Disturb"}) {
        const MenuItem entry = item(label);
        ASSERT_EQ(entry.menuActions.size(), 1u);
        entry.menuActions.front().run();
    }
    EXPECT_EQ(ran, (QStringList{"screenshot area file", "screenshot window file", "dnd", "dark",
                                "lock", "trash", "screenshot area clipboard",
                                "screenshot window clipboard", "dnd setup"}));
    EXPECT_EQ(item("Screenshot Area").menuActions.front().title(), "Capture to Clipboard");
    EXPECT_EQ(item("Do Not Disturb").menuActions.front().title(), "Setup Instructions…");
    EXPECT_EQ(item("Do Not Disturb").sublabel, QStringLiteral("Via GNOME"));
    // Choosing items alone must not call onChange.
    EXPECT_EQ(changes, 0);
    // The server went away: the dial hears of it and names no desktop.
    backend.reset();
    ASSERT_TRUE(backendChanged);
    // backendChanged is the callback the provider passed to watchDoNotDisturbBackend. Firing it
    // after backend is cleared must redraw once and drop the sublabel.
    backendChanged();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(item("Do Not Disturb").sublabel);

    // Every symbol, the muted microphone's too, is one the catalog draws.
    input.state = true;
    provider.refresh();
    const QStringList known = SymbolCatalogTestAccess::knownSymbols();
    for (const MenuItem& entry : provider.items())
        EXPECT_TRUE(known.contains(entry.icon().symbolName())) << entry.label().toStdString();
}

// The microphone item changes only on the service's answer: the write goes out, but the look waits
// for answer(true). A failed answer is logged with its status and leaves the look unchanged, with
// no onChange call. A switch made elsewhere is followed without a refresh.
TEST_F(ActionsProviderTest, MicMuteFollowsTheServersConfirmation) {
    struct Look {
        const char* label;
        const char* symbol;
        bool dot;
    };
    const auto expectLook = [this](const Look& look) {
        const MenuItem mic = item(QLatin1String(look.label));
        EXPECT_EQ(mic.icon().symbolName(), QLatin1String(look.symbol));
        EXPECT_EQ(mic.showsRunningDot, look.dot);
        EXPECT_TRUE(mic.keepsOpen);
    };

    choose("Mute Mic");
    ASSERT_EQ(input.writes, std::vector<bool>{true});
    expectLook({"Mute Mic", "mic", false}); // not until the server confirms
    input.answer(true);
    EXPECT_EQ(changes, 1);
    expectLook({"Unmute Mic", "mic.slash", true});

    test::LogCapture log("vellaro.actions");
    choose("Unmute Mic");
    input.answer(false, -15);
    EXPECT_EQ(log.count("Mic mute failed (status -15)"), 1);
    expectLook({"Unmute Mic", "mic.slash", true});
    EXPECT_EQ(changes, 1);

    // Unmuted elsewhere: an open dial follows without a refresh.
    input.switchElsewhere(false);
    EXPECT_EQ(changes, 2);
    expectLook({"Mute Mic", "mic", false});

    // No usable input (none, or a monitor as default): nothing is written.
    input.switchElsewhere(std::nullopt);
    choose("Mute Mic");
    // With no usable input, choosing writes nothing, so the two earlier writes stay the only ones.
    EXPECT_EQ(input.writes.size(), 2u);
}

// Without permission yet the mute waits in parked. Running it after the grant makes exactly one
// write.
TEST_F(ActionsProviderTest, MicMuteWaitsForTheGrant) {
    authorization.current = MicrophoneAuthorization::notDetermined;
    choose("Mute Mic");
    EXPECT_TRUE(input.writes.empty());
    ASSERT_TRUE(parked);
    authorization.current = MicrophoneAuthorization::authorized;
    parked();
    EXPECT_EQ(input.writes, std::vector<bool>{true});
}

// refresh reads the device state only when authorised. Denied access or no input counts as not
// muted, and onChange fires only when the muted value actually changes.
TEST_F(ActionsProviderTest, RefreshReadsTheMirrorOnlyWhenAuthorised) {
    struct Case {
        const char* name;
        int status;
        std::optional<bool> device;
        bool muted;
        int changes;
    };
    const std::vector<Case> cases{
        {"muted", MicrophoneAuthorization::authorized, true, true, 1},
        {"again: no change", MicrophoneAuthorization::authorized, true, true, 0},
        {"denied reads not muted", MicrophoneAuthorization::denied, true, false, 1},
        {"denied again", MicrophoneAuthorization::denied, true, false, 0},
        {"muted again", MicrophoneAuthorization::authorized, true, true, 1},
        {"no input counts as not muted", MicrophoneAuthorization::authorized, std::nullopt, false,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        authorization.current = c.status;
        input.state = c.device;
        // Reset per case, so each row counts only its own refresh.
        changes = 0;
        provider.refresh();
        EXPECT_EQ(inside(provider).micMuted(), c.muted);
        EXPECT_EQ(changes, c.changes);
    }
}

// Choosing Keep Awake turns the hold on (sublabel On, running dot) and choosing it again releases
// it.
TEST_F(ActionsProviderTest, KeepAwakeShowsTheHold) {
    choose("Keep Awake");
    EXPECT_EQ(changes, 1);
    MenuItem awake = item("Keep Awake");
    EXPECT_EQ(awake.sublabel, QStringLiteral("On"));
    EXPECT_TRUE(awake.showsRunningDot);
    EXPECT_TRUE(awake.keepsOpen);

    choose("Keep Awake");
    EXPECT_EQ(keepAwake.releases, 1);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(item("Keep Awake").sublabel);

    // The hold's service went away: the item turns off by itself.
    choose("Keep Awake");
    keepAwake.lose();
    // Two calls: one for taking the hold and one for losing it.
    EXPECT_EQ(changes, 4);
    EXPECT_FALSE(item("Keep Awake").showsRunningDot);

    // Nothing can hold: logged, still off, and the dial hears of it anyway.
    keepAwake.canHold = false;
    test::LogCapture log("vellaro.actions");
    choose("Keep Awake");
    // A failed attempt still calls onChange once, even though the item stays off.
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(log.count("Keep Awake failed"), 1);
    EXPECT_FALSE(item("Keep Awake").sublabel);
}

} // namespace
} // namespace vellaro
