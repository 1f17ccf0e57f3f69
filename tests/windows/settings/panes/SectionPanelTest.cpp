/*
 * Drives the settings section panel through its fixture. Each test opens the panel on one section
 * kind, sometimes seeding fake providers and stored settings in a callback given to openOn. It
 * then presses chips, types keys or calls pane methods directly. It checks the saved settings
 * file, the host's selection, toasts and undo callbacks, and the fake providers' counters. The
 * `inside(...)` accessors reach private widgets through test-access friends. settle() runs after
 * each action whose effect is read next.
 */
#include "SectionPanelFixture.h"

#include "model/EmptySectionProvider.h"
#include "ui/FocusOrder.h"
#include "ui/KitTextField.h"
#include "ui/KitTextWell.h"
#include "windows/settings/kit/ChevronButton.h"
#include "windows/settings/kit/PanelNote.h"
#include "windows/settings/kit/PanelText.h"
#include "windows/settings/panes/ActionsPane.h"
#include "windows/settings/panes/ActionsPaneTestAccess.h"
#include "windows/settings/panes/AllAppsButton.h"
#include "windows/settings/panes/AppMatchButton.h"
#include "windows/settings/panes/AppsPane.h"
#include "windows/settings/panes/AppsPaneTestAccess.h"
#include "windows/settings/panes/ClipboardExclusionsSheet.h"
#include "windows/settings/panes/ClipboardExclusionsSheetTestAccess.h"
#include "windows/settings/panes/ClipboardPane.h"
#include "windows/settings/panes/ClipboardPaneTestAccess.h"
#include "windows/settings/panes/PinnedAppRow.h"
#include "windows/settings/panes/PinnedAppRowTestAccess.h"
#include "windows/settings/panes/RebuiltColumn.h"
#include "windows/settings/panes/SectionPanelTestAccess.h"
#include "windows/settings/panes/WorkspacesPane.h"
#include "windows/settings/panes/WorkspacesPaneTestAccess.h"

#include <QApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace vellaro;
using K = SectionKind;

namespace {

// Joins gtest's fixture with SectionPanelFixture, so every TEST_F sees the host, store, fake
// providers and the open panel as members.
struct SectionPanelTest : ::testing::Test, test::SectionPanelFixture {
    // Reads "customSections" back from the saved file, so checks see what was written and not only
    // what is held in memory. An entry that is not a string comes back as an empty string.
    QStringList savedSections() const {
        QStringList list;
        for (const QJsonValue& v : savedFile().value(QLatin1String("customSections")).toArray())
            list << v.toString();
        return list;
    }
    // Gathers every PanelText and then every PanelNote below `within`, at any depth. Texts and
    // notes are not interleaved, so callers only test membership, never positions.
    QStringList texts(QWidget& within) const {
        QStringList list;
        for (const PanelText* text : within.findChildren<PanelText*>())
            list << text->text();
        for (const PanelNote* note : within.findChildren<PanelNote*>())
            list << note->text();
        return list;
    }
    // Queries the rows again on each call. Rows are built again after a move, pin or undo, so a
    // vector from an earlier call can hold stale pointers.
    std::vector<PinnedAppRow*> pinnedRows() const {
        const QList<PinnedAppRow*> rows =
            inside(*section().appsPane()).pinnedRows().body()->findChildren<PinnedAppRow*>();
        return {rows.begin(), rows.end()};
    }
    // Adds a pin with an empty third field and false, to the fake apps provider. The tests call it
    // inside openOn's setup callback.
    void pin(const char* id, const char* name) {
        apps->pins.push_back({QString::fromUtf8(id), QString::fromUtf8(name), {}, false});
    }
    // Sends only the key press, without a release, synchronously to `target`. It then settles, so
    // whatever the press started has finished before the caller checks.
    static void key(QWidget& target, int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &press);
        settle();
    }
};

} // namespace

// The standard dial puts windows second of six. Rotating forward swaps it with apps, so the saved
// list shows windows third. Back and remove both leave the section, which clears the host's
// selection.
TEST_F(SectionPanelTest, BackChipRotateAndRemoveLandInSettings) {
    openOn(K::windows);
    EXPECT_EQ(inside(section()).caption(), QStringLiteral("Position 2 of 6 · clockwise from 12"));

    press(inside(section()).rotateForwardChip());
    EXPECT_EQ(savedSections(),
              (QStringList{"workspaces", "apps", "windows", "actions", "clipboard", "files"}));
    EXPECT_EQ(inside(section()).caption(), QStringLiteral("Position 3 of 6 · clockwise from 12"));

    press(inside(section()).backChip());
    EXPECT_EQ(host.selection(), std::nullopt);

    select(K::windows);
    press(inside(section()).removeChip());
    EXPECT_FALSE(savedSections().contains(QStringLiteral("windows")));
    EXPECT_EQ(host.selection(), std::nullopt);
}

// Remove is enabled only when at least two sections would remain. With {apps, files}, one would be
// left. With three distinct sections, two are left. With {apps, apps, files}, both copies go and
// one is left.
TEST_F(SectionPanelTest, RemoveIsGuardedByWhatWouldRemain) {
    const struct {
        std::vector<K> dial;
        K kind;
        bool enabled;
    } cases[] = {
        {{K::apps, K::files}, K::apps, false},
        {{K::apps, K::files, K::sound}, K::apps, true},
        {{K::apps, K::apps, K::files}, K::apps, false},
    };
    // The panel opens once. Each case then replaces the dial and selects again, so the chip is
    // rebuilt for the new settings.
    openOn(K::apps);
    for (const auto& c : cases) {
        store.setCustomSections(c.dial);
        select(c.kind);
        ASSERT_NE(inside(section()).removeChip(), nullptr);
        EXPECT_EQ(inside(section()).removeChip()->look().disabled, !c.enabled);
        EXPECT_EQ(inside(section()).showsRemoveNote(), !c.enabled);
        // A disabled chip does nothing.
        press(inside(section()).removeChip());
        // An enabled chip removes the section and clears the selection, so has_value() is the
        // reverse of `enabled`.
        EXPECT_EQ(host.selection().has_value(), !c.enabled);
    }
}

// Sound is not on the standard dial. The panel shows that caption and builds neither a rotate chip
// nor a remove chip, so both accessors return null.
TEST_F(SectionPanelTest, SectionOffTheDialShowsNoPositionOrRemove) {
    openOn(K::sound);
    EXPECT_EQ(inside(section()).caption(), QStringLiteral("Not on the dial"));
    EXPECT_EQ(inside(section()).rotateForwardChip(), nullptr);
    EXPECT_EQ(inside(section()).removeChip(), nullptr);
}

// Unpinning the middle of three pins toasts its name. The last undo callback puts Beta back at
// index 1, its old place, not at the end.
TEST_F(SectionPanelTest, UnpinToastsAnUndoThatPutsTheAppBack) {
    openOn(K::apps, [this] {
        pin("a", "Alpha");
        pin("b", "Beta");
        pin("c", "Gamma");
    });
    ASSERT_EQ(pinnedRows().size(), 3u);
    press(&inside(*pinnedRows()[1]).unpinChip());
    EXPECT_EQ(host.toasts.last(), QStringLiteral("Beta unpinned"));
    ASSERT_EQ(pinnedRows().size(), 2u);

    host.undos.back()();
    settle();
    ASSERT_EQ(pinnedRows().size(), 3u);
    EXPECT_EQ(inside(*pinnedRows()[1]).bundleID(), QStringLiteral("b"));
}

// A keyboard user moves a pinned app down: the rows are built again, and the
// focus is on the moved row's arrow, ring and all, ready for the next press.
// Tab reads the rows before "Remove from dial", as they are drawn.
TEST_F(SectionPanelTest, PinnedRowsMovedFromTheKeyboardKeepTheFocus) {
    openOn(K::apps, [this] {
        pin("a", "Alpha");
        pin("b", "Beta");
        pin("c", "Gamma");
    });
    // The window is shown and made active so that QApplication::focusWidget() and the focus ring
    // reflect real keyboard focus.
    panel->window()->show();
    QApplication::setActiveWindow(panel->window());
    // Tab reason marks this as keyboard focus, which the ring check at the end of each step
    // depends on.
    pinnedRows()[0]->downButton().setFocus(Qt::TabFocusReason);
    // At the bottom its down arrow cannot move the row: the up arrow has it.
    const struct {
        const char* order;
        bool onDown;
    } steps[] = {{"b a c", true}, {"b c a", false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.order);
        // The key goes to whatever holds the focus now, because the row that had it before was
        // rebuilt.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        settle();
        QStringList order;
        for (PinnedAppRow* row : pinnedRows())
            order << inside(*row).bundleID();
        ASSERT_EQ(order.join(' '), step.order);
        auto* focused = qobject_cast<ChevronButton*>(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr);
        // The arrow's direct parent must be a PinnedAppRow, so the check finds the row that owns
        // the focused arrow.
        const auto* row = qobject_cast<PinnedAppRow*>(focused->parentWidget());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(inside(*row).bundleID(), "a");
        EXPECT_EQ(focused, step.onDown ? &row->downButton() : &row->upButton());
        EXPECT_TRUE(focused->showsFocusRing());
    }
    // The bottom row's down arrow cannot move anything, so it takes no focus at all.
    EXPECT_EQ(pinnedRows()[2]->downButton().focusPolicy(), Qt::NoFocus);

    // `at` gives a widget's index in the reading order. A widget missing from the stops gets
    // stops.size(), which sorts after every real stop.
    const std::vector<QWidget*> stops = FocusOrder::reading(*panel);
    const auto at = [&](const QWidget* w) { return std::ranges::find(stops, w) - stops.begin(); };
    // The rows' chips come before the section's "Remove from dial" chip, and row 0's down arrow
    // comes before row 1's up arrow, matching the drawn order.
    EXPECT_LT(at(&inside(*pinnedRows()[0]).unpinChip()), at(inside(section()).removeChip()));
    EXPECT_LT(at(&pinnedRows()[0]->downButton()), at(&pinnedRows()[1]->upButton()));
}

// Calling pin() on an app that is already pinned changes nothing. There is no toast and no add
// reaches the provider (adds stays 0).
TEST_F(SectionPanelTest, PinningShowsAToastOnlyForANewPin) {
    openOn(K::apps, [this] {
        pin("a", "Alpha");
        apps->installed = {{"a", "Alpha", "/a"}, {"b", "Beta", "/b"}};
    });
    AppsPane& pane = *section().appsPane();
    pane.pin({"a", "Alpha", "/a"});
    EXPECT_TRUE(host.toasts.isEmpty());
    EXPECT_EQ(apps->adds, 0);

    // From a search match: the pin, its toast and an undo that takes it away.
    QTest::keyClicks(&pane.searchBox()->field(), QStringLiteral("be"));
    const QList<AppMatchButton*> found =
        inside(pane).results().body()->findChildren<AppMatchButton*>();
    ASSERT_EQ(found.size(), 1);
    click(*found[0], QRectF(found[0]->rect()).center());
    settle();
    // The toast says "pinned to Apps" because Beta lands second, within the seven the dial shows.
    EXPECT_EQ(host.toasts, QStringList{"Beta pinned to Apps"});
    EXPECT_EQ(pinnedRows().size(), 2u);
    host.undos.back()();
    settle();
    EXPECT_EQ(pinnedRows().size(), 1u);
}

// With answerAtOnce false, the fake provider holds back the installed-apps answer until pending()
// is called, so the pane's waiting state can be observed.
TEST_F(SectionPanelTest, AppsPaneWaitsForTheScanAndShowsNineRows) {
    openOn(K::apps, [this] {
        apps->answerAtOnce = false;
        for (int i = 0; i < 9; ++i)
            apps->pins.push_back({QString::number(i), QStringLiteral("App %1").arg(i), {}, false});
        apps->installed = {{"x", "Xylo", "/x"}};
    });
    AppsPane& pane = *section().appsPane();
    EXPECT_FALSE(inside(pane).allAppsButton()->isActive());
    // The leading space is trimmed by the filter, so " xy" still matches Xylo once the scan
    // arrives.
    QTest::keyClicks(&pane.searchBox()->field(), QStringLiteral(" xy"));
    EXPECT_TRUE(
        texts(*inside(pane).results().body()).contains(QStringLiteral("Scanning applications…")));
    apps->pending();
    settle();
    // After the answer, the All Apps button becomes active and the search shows one match.
    EXPECT_TRUE(inside(pane).allAppsButton()->isActive());
    EXPECT_EQ(inside(pane).results().body()->findChildren<AppMatchButton*>().size(), 1);

    const std::vector<PinnedAppRow*> rows = pinnedRows();
    ASSERT_EQ(rows.size(), 9u);
    // Rows 0 to 6 are the seven the dial shows and are drawn at full opacity. Rows 7 and 8 are
    // faded to 0.55.
    EXPECT_EQ(inside(*rows[6]).opacity(), 1.0);
    EXPECT_EQ(inside(*rows[7]).opacity(), 0.55);
    EXPECT_FALSE(rows[0]->upButton().isActive());
    EXPECT_FALSE(rows[8]->downButton().isActive());
    // Moving row 7 up puts the app with id "7" at index 6, one of the seven the dial shows. The
    // note about the dial limit is still listed, since nine pins remain.
    click(rows[7]->upButton(), QPointF(10, 10));
    settle();
    EXPECT_EQ(inside(*pinnedRows()[6]).bundleID(), QStringLiteral("7"));
    EXPECT_TRUE(
        texts(*inside(pane).pinnedRows().body())
            .contains(QStringLiteral("The dial shows the first 7 — reorder to choose which.")));

    pane.showAllAppsMenu();
    ASSERT_NE(inside(pane).allAppsMenu(), nullptr);
    // With one installed app, the menu holds one action. It is closed afterwards so it does not
    // outlive the test.
    EXPECT_EQ(inside(pane).allAppsMenu()->actions().size(), 1);
    inside(pane).allAppsMenu()->close();
}

// After the pane is deleted, announcing a provider change must not reach it. An unchanged
// entryReads count shows that no read was made on its behalf.
TEST_F(SectionPanelTest, ADestroyedAppsPaneIsNotCalled) {
    openOn(K::apps, [this] { pin("a", "Alpha"); });
    const int reads = apps->entryReads;
    delete section().appsPane();
    apps->announce();
    settle();
    EXPECT_EQ(apps->entryReads, reads);
}

// Renames commit only on Return or focus-out, and only when the text differs from the stored name.
// Typing alone commits nothing.
TEST_F(SectionPanelTest, WorkspaceNamesCommitOnReturnOrLeavingTheField) {
    const QUuid first = QUuid::createUuid(), second = QUuid::createUuid();
    openOn(K::workspaces, [&] {
        workspaces->saved = {{first, QStringLiteral("Desk"), 5},
                             {second, QStringLiteral("Café"), 0}};
    });
    const auto fields = [&] {
        return inside(*inside(section()).workspacesPane())
            .rows()
            .body()
            ->findChildren<KitTextField*>();
    };
    ASSERT_EQ(fields().size(), 2);
    // The second workspace has 0 windows, shown as "0w".
    EXPECT_TRUE(texts(*inside(section()).workspacesPane()).contains(QStringLiteral("0w")));

    // Return on an unchanged field sends no rename.
    key(*fields()[1], Qt::Key_Return);
    EXPECT_TRUE(workspaces->renames.empty());

    // Moves the cursor to the end without selecting, so the typed text is appended to "Desk".
    fields()[0]->end(false);
    QTest::keyClicks(fields()[0], QStringLiteral(" Studio"));
    EXPECT_TRUE(workspaces->renames.empty());
    // A focus-out event alone commits the edit: exactly one rename, "Desk Studio", reaches the
    // provider and the saved list.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(fields()[0], &leave);
    settle();
    ASSERT_EQ(workspaces->renames.size(), 1u);
    EXPECT_EQ(workspaces->renames[0].second, QStringLiteral("Desk Studio"));
    EXPECT_EQ(workspaces->saved[0].name, QStringLiteral("Desk Studio"));

    // A blank name is refused by the provider; the field stays empty.
    fields()[1]->clear();
    // Typing a space and then deleting it leaves the field empty while marking it edited, so
    // Return tries to commit a blank name.
    QTest::keyClicks(fields()[1], QStringLiteral(" "));
    QTest::keyClick(fields()[1], Qt::Key_Backspace);
    key(*fields()[1], Qt::Key_Return);
    EXPECT_EQ(workspaces->saved[1].name, QStringLiteral("Café"));
    // The refused blank name leaves the provider's name as "Café", and the field stays empty
    // instead of being reset.
    EXPECT_EQ(fields()[1]->text(), QString());

    const QList<VelChipButton*> chips =
        inside(*inside(section()).workspacesPane()).rows().body()->findChildren<VelChipButton*>();
    // Chips come row by row, Restore and then ✕, so indexes 0 and 1 both belong to the first
    // workspace.
    press(chips[0]); // Restore of the first
    EXPECT_EQ(workspaces->restores, std::vector<QUuid>{first});
    press(chips[1]); // ✕ of the first
    EXPECT_EQ(fields().size(), 1);
}

// One exclusion is installed ("b") and one is not ("gone.app"). The sheet must list both, showing
// the missing one by its raw id.
TEST_F(SectionPanelTest, ExclusionsSheetListsRemovesAndCloses) {
    openOn(K::clipboard, [this] {
        store.update([](VellaroSettings& s) { s.clipboardExcluded = {"b", "gone.app"}; });
        apps->installed = {{"b", "Beta", "/b"}};
    });
    QStringList picked;
    ClipboardPane& pane = *section().clipboardPane();
    press(&pane.editChip());
    ClipboardExclusionsSheet* sheet = section().exclusionsSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // The sheet is window-modal, 520 by 480.
    EXPECT_EQ(sheet->size(), QSize(520, 480));
    EXPECT_FALSE(inside(*sheet).addButton().isEnabled()); // no picker in this build
    // Page 1 is the list. Page 0 is the state shown once nothing is excluded.
    EXPECT_EQ(inside(*sheet).pages().currentIndex(), 1);
    const QList<QLabel*> labels = sheet->findChildren<QLabel*>();
    // The raw id must be shown as plain text, so that a stored id is not interpreted as rich text.
    const bool showsRawId = std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
        return l->text() == QLatin1String("gone.app") && l->textFormat() == Qt::PlainText;
    });
    EXPECT_TRUE(showsRawId);

    // Clicks the first remove button twice, looking the list up again each time because it is
    // rebuilt after each removal.
    for (int i = 0; i < 2; ++i) {
        inside(*sheet).removeButtons().first()->click();
        settle();
    }
    EXPECT_TRUE(store.settings().clipboardExcluded.isEmpty());
    EXPECT_EQ(inside(*sheet).pages().currentIndex(), 0);

    // Return closes the sheet and Escape closes the reopened one; both leave the section's sheet
    // pointer null.
    key(*sheet, Qt::Key_Return);
    EXPECT_EQ(section().exclusionsSheet(), nullptr);

    press(&section().clipboardPane()->editChip());
    ASSERT_NE(section().exclusionsSheet(), nullptr);
    key(*section().exclusionsSheet(), Qt::Key_Escape);
    EXPECT_EQ(section().exclusionsSheet(), nullptr);
}

TEST_F(SectionPanelTest, AddAppsPicksIntoTheExclusions) {
    // The stubbed picker checks that the apps already excluded are passed as taken. It then
    // answers with an already excluded app and a duplicated new one.
    pickApps = [](QWidget*, const QSet<QString>& taken,
                  ContextPanelHost::Services::AppsReceiver onAdd) {
        EXPECT_EQ(taken, QSet<QString>{"a"});
        onAdd({{"a", "Alpha", "/a"}, {"c", "Gamma", "/c"}, {"c", "Gamma", "/c"}});
    };
    openOn(K::clipboard,
           [this] { store.update([](VellaroSettings& s) { s.clipboardExcluded = {"a"}; }); });
    press(&section().clipboardPane()->editChip());
    ClipboardExclusionsSheet& sheet = *section().exclusionsSheet();
    ASSERT_TRUE(inside(sheet).addButton().isEnabled());
    inside(sheet).addButton().click();
    settle();
    // Only "c" is added, once, after the existing "a": duplicates and ids already excluded are
    // dropped.
    EXPECT_EQ(store.settings().clipboardExcluded, (QStringList{"a", "c"}));
    EXPECT_EQ(inside(sheet).removeButtons().size(), 2);
}

TEST_F(SectionPanelTest, ClearEmptiesTheHistoryOnce) {
    openOn(K::clipboard);
    // One press of the clear chip clears the provider's history exactly once.
    press(&inside(*section().clipboardPane()).clearChip());
    EXPECT_EQ(clipboard->clears, 1);
    // Choosing "50" in the keep control is saved as the integer 50 under "clipboardRetention".
    choose(inside(*section().clipboardPane()).keep(), QStringLiteral("50"));
    EXPECT_EQ(savedFile().value(QLatin1String("clipboardRetention")).toInt(), 50);
}

// The hidden chips follow the catalogue's order, so Lock Screen comes first even though "focus" is
// first in hiddenActions.
TEST_F(SectionPanelTest, RestoringTheLastHiddenActionRemovesHidden) {
    openOn(K::actions, [this] {
        actions->catalogue = {{"lock", "Lock Screen"}, {"focus", "Do Not Disturb"}};
        store.update([](VellaroSettings& s) { s.hiddenActions = {"focus", "lock"}; });
    });
    const auto chips = [&] { return inside(*inside(section()).actionsPane()).hiddenChips(); };
    ASSERT_EQ(chips().size(), 2);
    EXPECT_EQ(chips()[0]->look().label, QStringLiteral("＋ Lock Screen"));
    // Each press restores the current first chip. The lambda queries the chips again, so the
    // second press hits the chip that remains.
    press(chips()[0]);
    press(chips()[0]);
    EXPECT_TRUE(store.settings().hiddenActions.isEmpty());
    EXPECT_TRUE(chips().isEmpty());
    // With nothing hidden, the "HIDDEN" heading is gone as well as the chips.
    EXPECT_FALSE(texts(*inside(section()).actionsPane()).contains(QStringLiteral("HIDDEN")));
}

// With withProviders false, every pane is built without its data source. Each must still show its
// own layout, with no "build yet" placeholder text.
TEST_F(SectionPanelTest, SectionsWithoutTheirSourceShowTheirPaneEmpty) {
    withProviders = false;
    openOn(K::workspaces,
           [this] { store.update([](VellaroSettings& s) { s.hiddenActions = {"focus"}; }); });
    EXPECT_TRUE(texts(*inside(section()).workspacesPane()).filter("build yet").isEmpty());

    select(K::apps);
    const QStringList appsTexts = texts(*section().appsPane());
    EXPECT_TRUE(appsTexts.contains(QStringLiteral("PINNED")));
    EXPECT_TRUE(appsTexts.filter("build yet").isEmpty());

    select(K::clipboard);
    // With no clipboard source, clear is disabled, but the retention choice is still stored in the
    // settings.
    EXPECT_TRUE(inside(*section().clipboardPane()).clearChip().look().disabled);
    choose(inside(*section().clipboardPane()).keep(), QStringLiteral("10"));
    EXPECT_EQ(store.settings().clipboardRetention, 10);

    select(K::actions);
    // A hidden action with no catalogue to name it gives neither a chip nor the HIDDEN heading.
    EXPECT_TRUE(inside(*inside(section()).actionsPane()).hiddenChips().isEmpty());
    EXPECT_FALSE(texts(*inside(section()).actionsPane()).contains(QStringLiteral("HIDDEN")));
}
