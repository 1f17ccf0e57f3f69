/*
 * Tests ConsoleModel on a real SettingsStore with a manual clock. A change to a built-in preset
 * moves into an "· edited" copy. Covered too: the arrangement undo history and its limit, preset
 * operations on duplicate and missing presets, toast timing and undo, the coach flag, and
 * reporting failed saves once. ModelTest counts every settings-changed notification as a save.
 * settle() advances the clock by zero; tests call it after a store change before they check the
 * model's deferred reaction.
 */
#include "ConsoleModelFixture.h"

#include "model/EffectiveSections.h"
#include "platform/keptfiles/KeptSaverTestAccess.h"
#include "windows/settings/model/ConsoleModelTestAccess.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::ConsoleModelFixture;
using Sections = std::vector<SectionKind>;
// Short names for the seven section kinds keep the expected lists readable.
constexpr auto ws = SectionKind::workspaces, wi = SectionKind::windows, ap = SectionKind::apps,
               fi = SectionKind::files, cl = SectionKind::clipboard, so = SectionKind::sound,
               ac = SectionKind::actions;

// The index must lie within the built-in presets.
const DialPreset& builtIn(int index) {
    return DialPreset::builtIns()[std::size_t(index)];
}

struct ModelTest : ::testing::Test, ConsoleModelFixture {
    int saves = 0;
    ModelTest() {
        // Every settings-changed notification counts as a save, including writes that leave the
        // presets alone.
        notifications.observe(settingsDidChangeNotification, [this](QObject*) { ++saves; });
    }
    std::vector<QString> presetNames() const {
        std::vector<QString> names;
        for (const DialPreset& p : store.settings().userPresets)
            names.push_back(p.name);
        return names;
    }
    // Runs what waits for the end of the current step.
    void settle() { scheduler.advance(std::chrono::milliseconds(0)); }
};

TEST_F(ModelTest, EditingABuiltInLandsInItsEditedCopy) {
    model->applyPreset(builtIn(1)); // Writer's Focus
    EXPECT_EQ(toastText(), "Applied “Writer's Focus”");
    // Applying built-in 1 makes it the model's built-in context.
    ASSERT_EQ(inside(*model).builtinContext(), builtIn(1));

    // Editing while a built-in is the context writes the edit into a new "· edited" copy, not into
    // the built-in.
    store.setCustomSections({ac, ws, cl, fi});
    settle();
    scheduler.advance(ConsoleModel::toastDuration); // the Applied toast runs out first
    EXPECT_EQ(presetNames(), std::vector<QString>{"Writer's Focus · edited"});
    EXPECT_EQ(store.settings().userPresets[0].sections, (Sections{ac, ws, cl, fi}));
    EXPECT_EQ(toastText(),
              "Changes live in “Writer's Focus · edited” — “Writer's Focus” stays intact");
    // The built-in's own sections stay as they were.
    EXPECT_EQ(builtIn(1).sections, (Sections{ws, ac, cl, fi}));

    scheduler.advance(ConsoleModel::toastDuration);
    store.setCustomSections({cl, ac, ws, fi});
    settle();
    EXPECT_EQ(presetNames().size(), 1u);
    EXPECT_EQ(store.settings().userPresets[0].sections, (Sections{cl, ac, ws, fi}));
    // A second edit rewrites the same copy and shows no toast.
    EXPECT_FALSE(model->toast()) << "a further edit updates the copy quietly";

    // Back to exactly the built-in: it is the context again and nothing is written.
    const int before = saves;
    // Matching built-in 2 switches the context to it; only the store's own write is counted
    // (before + 1), and no further copy appears.
    store.setCustomSections(builtIn(2).sections);
    EXPECT_EQ(inside(*model).builtinContext(), builtIn(2));
    EXPECT_EQ(saves, before + 1);
    EXPECT_EQ(presetNames().size(), 1u);
}

TEST_F(ModelTest, AnExistingEditedCopyIsUpdatedWithoutToast) {
    store.addPreset("Media & Calls · edited", {ws, wi});
    // The edited copy came from an earlier launch; relaunching lets the model see it before it
    // applies the built-in.
    relaunch();
    model->applyPreset(builtIn(2));
    scheduler.advance(ConsoleModel::toastDuration);
    store.setCustomSections({so, ap});
    settle();
    // The edit rewrites that existing copy rather than adding a second one.
    EXPECT_EQ(presetNames().size(), 1u);
    EXPECT_EQ(store.settings().userPresets[0].sections, (Sections{so, ap}));
    EXPECT_FALSE(model->toast());
}

TEST_F(ModelTest, AUserPresetEqualToABuiltInTakesItsContext) {
    store.addPreset("Mine", builtIn(1).sections);
    store.setCustomSections({ap, wi});
    relaunch();
    // The dial differs from every preset after relaunch, so there is no built-in context.
    EXPECT_FALSE(inside(*model).builtinContext());
    model->applyPreset(store.settings().userPresets[0]);
    // Applying a user preset whose sections match built-in 1 gives built-in 1 as the context.
    EXPECT_EQ(inside(*model).builtinContext(), builtIn(1));
}

TEST_F(ModelTest, HistoryRecordsArrangementChangesOnly) {
    // Each case names a change and the number of history steps it must leave.
    struct Case {
        const char* name;
        std::function<void(ConsoleModelFixture&)> change;
        std::size_t steps;
    } cases[] = {
        {"reorder",
         [](auto& f) {
             f.store.setCustomSections({wi, ws, ap});
         },
         1},
        {"theme", [](auto& f) { f.store.setTheme(ThemeChoice::eclipse); }, 0},
        {"size", [](auto& f) { f.store.setScale(MenuScale::large); }, 0},
        {"preset list",
         [](auto& f) {
             f.store.addPreset("A", {ws, wi});
         },
         0},
        {"preset equal to the dial", [](auto& f) { f.model->applyPreset(builtIn(0)); }, 0},
        {"standard made custom unchanged",
         [](auto& f) { f.store.setCustomSections(standardSections()); }, 0},
        {"one-entry custom list shows the standard six",
         [](auto& f) { f.store.setCustomSections({so}); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from default settings and a relaunched model, so the history starts
        // empty.
        store.update([](VellaroSettings& s) { s = VellaroSettings(); });
        relaunch();
        c.change(*this);
        EXPECT_EQ(model->arrangementHistory().size(), c.steps);
    }
}

TEST_F(ModelTest, UndoRestoresWithoutNewStepsAndKeepsThirty) {
    std::vector<Sections> lists;
    // 31 lists rotated by 1 to 5, with sound added for odd i, so each list differs from the one
    // before; for example i = 0 rotates by 1 without sound and i = 5 rotates by 1 with sound.
    for (int i = 0; i < 31; ++i) {
        Sections list = standardSections();
        std::rotate(list.begin(), list.begin() + (i % 5) + 1, list.end());
        if (i % 2)
            list.push_back(so);
        lists.push_back(list);
        store.setCustomSections(list);
    }
    // 31 changes, but the history keeps only historyLimit steps.
    EXPECT_EQ(model->arrangementHistory().size(), ConsoleModel::historyLimit);
    model->undoArrangement();
    EXPECT_EQ(store.settings().customSections, lists[29]);
    // The first undo restores lists[29] and leaves 29 steps, so undoing adds no step of its own.
    EXPECT_EQ(model->arrangementHistory().size(), 29u);
    for (int i = 0; i < 29; ++i)
        model->undoArrangement();
    // The oldest kept step is the first list; the standard list before it fell out.
    EXPECT_EQ(store.settings().customSections, lists[0]);
    EXPECT_EQ(store.settings().arrangement, DialArrangement::custom);
    EXPECT_TRUE(model->arrangementHistory().empty());
    const int before = saves;
    model->undoArrangement();
    // Undo on an empty history writes nothing.
    EXPECT_EQ(saves, before);
}

TEST_F(ModelTest, UndoOfTheStandardListLeavesItCustom) {
    store.setCustomSections({wi, ws});
    model->undoArrangement();
    // Undoing the first custom edit restores the standard sections but keeps the arrangement
    // custom.
    EXPECT_EQ(store.settings().arrangement, DialArrangement::custom);
    EXPECT_EQ(store.settings().customSections, standardSections());
    EXPECT_TRUE(model->arrangementHistory().empty());
}

TEST_F(ModelTest, PresetOperationsOnMissingOrDuplicatePresets) {
    model->saveCurrentPreset("Twice");
    model->saveCurrentPreset("Twice");
    ASSERT_EQ(presetNames(), (std::vector<QString>{"Twice", "Twice"}));
    // Two presets of the same name both exist and get different ids.
    EXPECT_NE(store.settings().userPresets[0].id, store.settings().userPresets[1].id);
    EXPECT_EQ(toastText(), "Saved “Twice”");
    scheduler.advance(ConsoleModel::toastDuration);

    const DialPreset gone = DialPreset::make("Gone", {ws, wi});
    const VellaroSettings before = store.settings();
    const int savesBefore = saves;
    model->renamePreset(gone, "X");
    model->deletePreset(gone);
    model->updatePresetFromDial(gone);
    EXPECT_EQ(store.settings().userPresets, before.userPresets);
    // Operations on a preset the store lacks leave the list alone, yet each still writes once.
    EXPECT_EQ(saves, savesBefore + 3);
    EXPECT_FALSE(model->toast()) << "no preset was updated";

    const DialPreset first = store.settings().userPresets[0];
    store.setCustomSections({fi, cl});
    // Updating from the dial copies the current dial sections into that preset.
    model->updatePresetFromDial(first);
    EXPECT_EQ(toastText(), "“Twice” updated");
    EXPECT_EQ(store.settings().userPresets[0].sections, (Sections{fi, cl}));
    // first still carries the old name "Twice", yet the rename lands on the first stored preset.
    model->renamePreset(first, "Once");
    model->deletePreset(store.settings().userPresets[1]);
    // The standard dial is a built-in, so the edit above also made its copy.
    EXPECT_EQ(presetNames(), (std::vector<QString>{"Once", "Ultimate Productivity · edited"}));
}

TEST_F(ModelTest, ANewToastReplacesTheOldAndKeepsItsOwnFourSeconds) {
    model->showToast("first");
    // The second toast arrives 3 s into the first toast's time.
    scheduler.advance(std::chrono::seconds(3));
    model->showToast("second");
    scheduler.advance(std::chrono::seconds(3));
    // 6 s after the first toast the second still shows, because it keeps its own full duration.
    EXPECT_EQ(toastText(), "second");
    scheduler.advance(std::chrono::seconds(1));
    // It is gone 4 s after it appeared.
    EXPECT_FALSE(model->toast());
}

TEST_F(ModelTest, ToastUndoRunsThenTheToastGoes) {
    int undone = 0;
    model->showToast("Sound returned to the library", [&] { ++undone; });
    model->undoFromToast();
    // undoFromToast runs the toast's action once and then clears the toast.
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(model->toast());
}

TEST_F(ModelTest, TheProtectionNoticeFollowsTheEditsToast) {
    model->applyPreset(builtIn(0));
    scheduler.advance(ConsoleModel::toastDuration);
    // A removal on the dial: its write, then its own toast, in one step.
    Sections rest = builtIn(0).sections;
    rest.pop_back();
    store.setCustomSections(rest);
    model->showToast("Files returned to the library", [] {});
    settle();
    // The removal toast shows first; the protection notice waits behind it.
    EXPECT_EQ(toastText(), "Files returned to the library");
    scheduler.advance(ConsoleModel::toastDuration);
    EXPECT_EQ(toastText(),
              "Changes live in “Ultimate Productivity · edited” — “Ultimate Productivity” stays "
              "intact");
    scheduler.advance(std::chrono::milliseconds(3999));
    // The notice lasts its full duration: still shown after 3999 ms and gone 1 ms later.
    EXPECT_TRUE(model->toast());
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(model->toast());
}

TEST_F(ModelTest, AnObserverEditingOnEveryChangeRecordsOneStep) {
    int reactions = 0;
    // An observer that changes the theme on every change, up to 50 times, nests writes inside each
    // notification.
    store.addObserver([&] {
        ++reactions;
        if (reactions < 50)
            store.setTheme(reactions % 2 ? ThemeChoice::eclipse : ThemeChoice::pearl);
    });
    model->applyPreset(builtIn(2));
    // Despite the nested theme writes, applying the preset records a single step.
    EXPECT_EQ(model->arrangementHistory().size(), 1u);
    store.setCustomSections({so, ap, wi});
    settle();
    EXPECT_EQ(model->arrangementHistory().size(), 2u);
    EXPECT_EQ(presetNames(), std::vector<QString>{"Media & Calls · edited"});
    // The model's copy of the settings ends up matching the store.
    EXPECT_EQ(model->settings().customSections, store.settings().customSections);
}

TEST_F(ModelTest, CoachShowsUntilTheFirstDragForGood) {
    EXPECT_TRUE(model->showCoach());
    model->dismissCoach();
    EXPECT_FALSE(model->showCoach());
    // Dismissing the coach stores coachedKey in defaults, so a relaunched model does not show it
    // again.
    EXPECT_TRUE(defaults.boolValue(ConsoleModel::coachedKey));
    relaunch();
    EXPECT_FALSE(model->showCoach());
}

} // namespace
} // namespace vellaro

namespace vellaro {
namespace {

TEST(ConsoleModelSaves, ChangesThatCannotBeKeptAreToldOnceWithWhy) {
    QTemporaryDir temp;
    // A plain file where the settings folder should go makes every save below it fail.
    QFile blocker(temp.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Notifications notifications;
    Defaults defaults(temp.filePath("defaults.ini"));
    test::ManualScheduler scheduler;
    // Failing before any console opens: told by the first one.
    SettingsStore earlier(temp.filePath("not-a-folder/early"), notifications);
    earlier.setTheme(ThemeChoice::eclipse);
    // Waits until the failed save has answered before a model is built.
    ASSERT_TRUE(KeptSaverTestAccess::settled(earlier)); // the save answered
    {
        const ConsoleModel first({earlier, notifications, defaults, scheduler});
        ASSERT_TRUE(first.toast());
        // The first model built reports the earlier failure.
        EXPECT_TRUE(first.toast()->message.startsWith("Changes cannot be kept: "));
        const ConsoleModel second({earlier, notifications, defaults, scheduler});
        // A second model on the same store does not report it again.
        EXPECT_FALSE(second.toast()) << "told once";
    }

    // A new store whose saves fail only once something changes.
    SettingsStore store(temp.filePath("not-a-folder/Vellaro"), notifications);
    ConsoleModel model({store, notifications, defaults, scheduler});
    EXPECT_FALSE(model.toast()) << "nothing failed yet";
    store.setTheme(ThemeChoice::charcoal);
    ASSERT_TRUE(KeptSaverTestAccess::settled(store));
    ASSERT_TRUE(model.toast());
    const QString message = model.toast()->message;
    EXPECT_TRUE(message.startsWith("Changes cannot be kept: ")) << message.toStdString();
    // The message adds a reason after the prefix and stays within 200 characters.
    EXPECT_GT(message.size(), QString("Changes cannot be kept: ").size()) << "and why";
    EXPECT_LE(message.size(), 200);
    // The setting still changes in memory while the save fails.
    EXPECT_EQ(store.settings().theme, ThemeChoice::charcoal) << "the change applies meanwhile";
    scheduler.advance(ConsoleModel::toastDuration);
    store.setTheme(ThemeChoice::pearl);
    ASSERT_TRUE(KeptSaverTestAccess::settled(store));
    // Once the toast has run out, a further failed save does not toast again.
    EXPECT_FALSE(model.toast()) << "told once, not at every change";
}

} // namespace
} // namespace vellaro
