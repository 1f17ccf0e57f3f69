/*
 * Drives a preview dial with mouse events and library-drag calls, then checks the drag editor's
 * state, the sections shown, what reached settings.json and the edit messages with their undo.
 * Each case builds its own PreviewDial, so settings, providers and counters start fresh. Points
 * come from the dial's current layout. Editor internals are read through `inside(view).editor()`.
 */
#include "features/dial/DialDragEditor.h"
#include "PreviewDial.h"
#include "features/dial/RadialMenuViewTestAccess.h"
#include "platform/layers/Layer.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/layers/ShapeLayerTestAccess.h"
#include "platform/layers/TextLayer.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace vellaro {
namespace {

using test::PreviewDial;
using test::rawValues;
using Kinds = std::vector<SectionKind>;
// Short names for the section kinds keep the expected lists below on one line.
constexpr auto workspaces = SectionKind::workspaces;
constexpr auto windows = SectionKind::windows;
constexpr auto apps = SectionKind::apps;
constexpr auto actions = SectionKind::actions;
constexpr auto clipboard = SectionKind::clipboard;
constexpr auto files = SectionKind::files;
constexpr auto sound = SectionKind::sound;
// The outline dash pattern a wedge or fan item gets while releasing there would remove it; a solid
// outline reads back as an empty list.
const QList<qreal> dashed{4, 4};

// Collects the labels the scene draws, in fan order, so a test can compare what is drawn with the
// item list that hit tests use.
QStringList fanLabels(const RadialMenuView& view) {
    QStringList labels;
    for (const auto& label : inside(inside(view).scene()).fanLabels())
        labels << label->text();
    return labels;
}

// Fixes the wedge drag threshold: a move of exactly 7 points starts nothing, and 7.1 starts the
// drag on that move rather than on release.
TEST(DialDragEditor, AWedgeDragStartsStrictlyBeyondSevenPoints) {
    PreviewDial d;
    const QPointF start = d.wedge(0); // twelve o'clock: (1, 0) runs along the ring
    d.press(start);
    d.moveTo(start + QPointF(7, 0));
    EXPECT_FALSE(inside(*d.view).editor().wedgeDragActive());
    EXPECT_TRUE(d.taps.empty());
    d.moveTo(start + QPointF(7.1, 0));
    EXPECT_TRUE(inside(*d.view).editor().wedgeDragActive());
    EXPECT_EQ(d.taps, std::vector<std::optional<SectionKind>>{std::nullopt})
        << "a wedge drag clears the console's selection";
    // The release is 7.1 points off along the ring, still over wedge 0, so the order is unchanged
    // and no save follows.
    d.release(start + QPointF(7.1, 0));
    EXPECT_FALSE(inside(*d.view).editor().wedgeDragActive());
    EXPECT_EQ(d.firstDrags, 1);
    EXPECT_EQ(d.settingsChanges, 0) << "released where it started: nothing saved";
    EXPECT_TRUE(d.edits.empty());
}

// While a wedge is dragged its section takes the hovered slot and the sections in between shift
// back, so the live order changes on every move and settings change only once, on release.
TEST(DialDragEditor, WedgesReorderLiveAndTheOrderIsSavedOnRelease) {
    PreviewDial d; // workspaces, windows, apps, actions, clipboard, files
    d.press(d.wedge(0));
    d.moveTo(d.wedge(0, 0.1));
    d.moveTo(d.wedge(1));
    EXPECT_EQ(d.view->sections(), (Kinds{windows, workspaces, apps, actions, clipboard, files}));
    // From slot 1 to slot 3, workspaces lands in slot 3 and apps and actions each move back one
    // slot.
    d.moveTo(d.wedge(3));
    EXPECT_EQ(d.view->sections(), (Kinds{windows, apps, actions, workspaces, clipboard, files}));
    // The dragged wedge is drawn in slot 3, where its section now sits, with a solid 1.5 outline
    // and the hover fill.
    const ShapeLayer& dragged = *inside(*d.view).scene().wedgeShape(3);
    EXPECT_EQ(dragged.lineWidth(), 1.5);
    EXPECT_TRUE(inside(dragged).lineDashPattern().isEmpty());
    EXPECT_EQ(dragged.fillColor(), inside(*d.view).surface().hover);
    d.release(d.wedge(3));
    EXPECT_EQ(d.savedSections(), rawValues({windows, apps, actions, workspaces, clipboard, files}));
    EXPECT_EQ(d.settingsChanges, 1);
    EXPECT_TRUE(d.edits.empty()) << "a reorder shows no message";

    // Taken away and brought back: the same order, nothing saved.
    d.dragAlong(d.wedge(3), {d.wedge(3, 0.2), d.wedge(1), d.wedge(3)});
    // The path passes wedge 1, which reorders live, but ends back at wedge 3, so the released
    // order equals the saved one and the change count stays 1.
    EXPECT_EQ(d.view->sections(), (Kinds{windows, apps, actions, workspaces, clipboard, files}));
    EXPECT_EQ(d.settingsChanges, 1);
    EXPECT_EQ(d.firstDrags, 2);
}

// A wedge released far enough from the ring, or deep in the core, leaves the dial unless only two
// sections would remain.
TEST(DialDragEditor, ReleasingAWedgeInARemovalZone) {
    struct Case {
        const char* what;
        Kinds sections;
        double radius; // in units of the layout, from the centre
        Kinds shown;
        QStringList saved;
        QString message;
        bool undo;
    };
    PreviewDial probe;
    const RadialLayout& l = probe.view->layout();
    // The removal edge beyond the ring is 26 scaled points past its outer radius; the cases sit
    // half a unit to either side of it.
    const double beyond = l.ringOuter + 26 * PreviewDial::scale;
    const double coreMiddle = 0.55 * l.coreRadius;
    // The two-section case still shows the removal styling while dragging; only the release
    // refuses, with a message and no undo.
    const Case cases[] = {
        {"off the ring, three sections",
         {clipboard, apps, files},
         beyond + 0.5,
         {apps, files},
         rawValues({apps, files}),
         "Clipboard returned to the library",
         true},
        {"into the core's middle",
         {clipboard, apps, files},
         coreMiddle - 0.5,
         {apps, files},
         rawValues({apps, files}),
         "Clipboard returned to the library",
         true},
        {"just inside the margin",
         {clipboard, apps, files},
         beyond - 0.5,
         {clipboard, apps, files},
         rawValues({clipboard, apps, files}),
         QString(),
         false},
        {"two sections stay",
         {clipboard, apps},
         beyond + 0.5,
         {clipboard, apps},
         rawValues({clipboard, apps}),
         "At least two sections stay on the dial",
         false},
    };
    for (const Case& c : cases) {
        PreviewDial d(c.sections);
        // Keeping wedge 0's angle and changing only the radius moves the pointer straight out from
        // or in toward the centre.
        const double angle = d.view->layout().sectionAngle(0);
        d.press(d.wedge(0));
        d.moveTo(d.polar(angle, c.radius));
        // A case expects removal styling exactly when it has a message, which includes the refused
        // two-section case.
        const bool removing = !c.message.isEmpty();
        EXPECT_EQ(inside(*d.view).editor().dragRemoving(), removing) << c.what;
        EXPECT_EQ(inside(*inside(*d.view).scene().wedgeShape(0)).lineDashPattern(),
                  removing ? dashed : QList<qreal>{})
            << c.what;
        // A wedge that would be removed also fades its icon to 0.45.
        EXPECT_EQ(inside(*d.view).scene().wedgeIcon(0)->opacity(), removing ? 0.45 : 1.0) << c.what;
        d.release(d.polar(angle, c.radius));

        EXPECT_EQ(d.view->sections(), c.shown) << c.what;
        EXPECT_EQ(d.savedSections(), c.saved) << c.what;
        // Settings change only when a section actually left the dial.
        EXPECT_EQ(d.settingsChanges, c.shown.size() < c.sections.size() ? 1 : 0) << c.what;
        EXPECT_EQ(d.firstDrags, 1) << c.what;
        ASSERT_EQ(d.edits.size(), removing ? 1u : 0u) << c.what;
        if (!removing)
            continue;
        EXPECT_EQ(d.edits[0].message, c.message) << c.what;
        // Only a real removal carries an undo callback.
        ASSERT_EQ(bool(d.edits[0].undo), c.undo) << c.what;
        if (c.undo) {
            // Undo writes the old list back to the file, but the view shows it only after a
            // reload.
            d.edits[0].undo();
            EXPECT_EQ(d.savedSections(), rawValues(c.sections)) << c.what << ": undo";
            d.view->reload(); // as the console does after every settings change
            EXPECT_EQ(d.view->sections(), c.sections) << c.what << ": undo";
        }
    }
}

// Saved fan entries reorder live while dragged and reach the provider as one move on release;
// trailing add items, entries past the seventh and the windows section do not drag.
TEST(DialDragEditor, SavedFanEntriesMoveWithinTheirLimit) {
    PreviewDial d;
    d.click(d.wedge(2)); // apps: Mail, Maps, Music, then Add App
    ASSERT_EQ(d.view->state(), MenuState::submenu(2));
    const QPointF mail = d.item(0);
    d.press(mail);
    d.moveTo(mail + QPointF(6, 0));
    EXPECT_FALSE(inside(*d.view).editor().fanDragActive());
    // Reaching item 2 starts the fan drag and shows Mail there at once, before any move is saved.
    d.moveTo(d.item(2));
    EXPECT_TRUE(inside(*d.view).editor().fanDragActive());
    EXPECT_EQ(fanLabels(*d.view), (QStringList{"Maps", "Music", "Mail", "Add App"}));
    QStringList hitLabels; // the list hit tests and the context menu use
    for (const MenuItem& item : inside(*d.view).currentFanItems())
        hitLabels << item.label();
    EXPECT_EQ(hitLabels, fanLabels(*d.view));
    // Item 3 is the add item, so Mail stays in slot 2, the last saved slot.
    d.moveTo(d.item(3));
    EXPECT_EQ(fanLabels(*d.view), (QStringList{"Maps", "Music", "Mail", "Add App"}))
        << "nothing lands after the add item";
    d.release(d.item(3));
    // The release sends a single move from 0 to 2 and drops the override, so the fan is built from
    // the provider again.
    EXPECT_EQ(d.saved(apps).moves, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 2}}));
    EXPECT_EQ(d.saved(apps).entries, (QStringList{"Maps", "Music", "Mail"}));
    EXPECT_EQ(fanLabels(*d.view), (QStringList{"Maps", "Music", "Mail", "Add App"}));
    EXPECT_FALSE(inside(*d.view).editor().fanItemsOverride().has_value());

    // The add item is not pressed for a drag: the press is a pointer move.
    d.dragAlong(d.item(3), {d.item(1)});
    EXPECT_EQ(d.saved(apps).moves.size(), 1u);
    // The release leaves item 1 hovered, and no second move was recorded.
    EXPECT_EQ(d.view->state(), MenuState::submenu(2, 1));

    // Only the first seven saved workspaces move.
    d.click(d.wedge(0));
    ASSERT_EQ(d.view->state(), MenuState::submenu(0));
    // Workspaces has eight entries and no trailing item; item 7 is past the limit, so pressing it
    // starts no drag.
    d.dragAlong(d.item(7), {d.item(5)});
    // The first step goes 10 points off item 0 before aiming at the slot; landing on slot 7 is
    // refused.
    d.dragAlong(d.item(0), {d.item(0) + QPointF(0, 10), d.item(7)});
    EXPECT_TRUE(d.saved(workspaces).moves.empty());
    // Slot 6 is the last of the seven movable ones, so this move is saved.
    d.dragAlong(d.item(0), {d.item(0) + QPointF(0, 10), d.item(6)});
    EXPECT_EQ(d.saved(workspaces).moves,
              (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 6}}));

    // Windows items never drag.
    d.click(d.wedge(1));
    // The order stays unchanged, and the release leaves the pointer hovering item 2.
    d.dragAlong(d.item(0), {d.item(0) + QPointF(0, 10), d.item(2)});
    EXPECT_EQ(fanLabels(*d.view).front(), "Windows 1");
    EXPECT_EQ(d.view->state(), MenuState::submenu(1, 2));
}

// Replacing the section list mid-drag must cancel a fan drag, or its release would move entries of
// a fan that is no longer shown.
TEST(DialDragEditor, ANewSectionListEndsAFanDragWithoutEffect) {
    PreviewDial d;
    d.click(d.wedge(2));
    d.press(d.item(0));
    d.moveTo(d.item(2));
    ASSERT_TRUE(inside(*d.view).editor().fanItemsOverride().has_value());
    // The new list moves apps from slot 2 to slot 0.
    d.settings.setCustomSections({apps, files, sound});
    d.view->reload();
    EXPECT_FALSE(inside(*d.view).editor().fanItemsOverride().has_value());
    d.release(d.item(2));
    EXPECT_TRUE(d.saved(apps).moves.empty());
    // Apps is now wedge 0 and its fan keeps the original order.
    d.click(d.wedge(0));
    EXPECT_EQ(fanLabels(*d.view), (QStringList{"Mail", "Maps", "Music", "Add App"}));
}

TEST(DialDragEditor, AFanItemDraggedBeyondTheFanIsRemoved) {
    PreviewDial d;
    d.click(d.wedge(2));
    const QPointF maps = d.item(1);
    // `out` is the vector from the centre to Maps; `at` scales it to any radius along that ray, so
    // only the distance varies.
    const QPointF out = maps - QPointF(d.center().x, d.center().y);
    const double reach = std::hypot(out.x(), out.y());
    // Release beyond the fan's outer radius plus 20 scaled points removes the item.
    const double edge = d.view->layout().fanOuter() + 20 * PreviewDial::scale;
    const auto at = [&](double radius) {
        return QPointF(d.center().x, d.center().y) + out * (radius / reach);
    };
    d.press(maps);
    d.moveTo(at(edge - 0.5));
    EXPECT_TRUE(inside(*d.view).editor().fanDragActive());
    EXPECT_FALSE(inside(*d.view).editor().fanDragRemoving());
    d.moveTo(at(edge + 0.5));
    EXPECT_TRUE(inside(*d.view).editor().fanDragRemoving());
    // Dragging outward does not reorder, so Maps is still shape 1 and shows the dashed outline.
    EXPECT_EQ(inside(*inside(*d.view).scene().fanShapes()[1]).lineDashPattern(), dashed);
    d.release(at(edge + 0.5));

    // The release removes Maps from the provider and reports it; undo reinserts it at index 1 and
    // the fan redraws.
    EXPECT_EQ(d.saved(apps).entries, (QStringList{"Mail", "Music"}));
    ASSERT_EQ(d.edits.size(), 1u);
    EXPECT_EQ(d.edits[0].message, "Maps unpinned");
    EXPECT_EQ(fanLabels(*d.view), (QStringList{"Mail", "Music", "Add App"}));
    d.edits[0].undo();
    EXPECT_EQ(fanLabels(*d.view), (QStringList{"Mail", "Maps", "Music", "Add App"}));
}

// In the preview, clicks open and close fans and report the tapped section, but never run an
// item's action.
TEST(DialDragEditor, ClicksSelectSectionsAndRunNothing) {
    PreviewDial d;
    int runs = 0;
    // Gives the first files item an action that counts runs, so running it would show in `runs`.
    static_cast<test::SampleProvider&>(d.dataSource->provider(files)).change([&runs](auto& items) {
        items[0].action = [&runs] { ++runs; };
    });
    using Taps = std::vector<std::optional<SectionKind>>;

    d.click(d.wedge(5));
    EXPECT_EQ(d.view->state(), MenuState::submenu(5));
    d.click(d.item(0));
    EXPECT_EQ(d.view->state(), MenuState::submenu(5)) << "no item runs in the preview";
    EXPECT_EQ(runs, 0);
    d.click(d.wedge(5));
    EXPECT_EQ(d.view->state().submenuSection(), std::nullopt)
        << "clicking the open wedge closes it";
    // The wedge click and the item click both tap files; closing the wedge taps no section.
    EXPECT_EQ(d.taps, (Taps{files, files, std::nullopt}));

    d.taps.clear();
    d.click(d.wedge(1));
    // A click on the core closes the open fan, reported as a tap with no section.
    d.click(QPointF(d.center().x, d.center().y));
    EXPECT_EQ(d.view->state().submenuSection(), std::nullopt) << "the core closes the fan";
    // A second core click dismisses the dial, and the fixture's onDismiss opens it again.
    d.click(QPointF(d.center().x, d.center().y));
    EXPECT_TRUE(d.view->state().isOpen()) << "a dismissal re-opens the preview";
    d.click(QPointF(2, 2));
    EXPECT_TRUE(d.view->state().isOpen());
    EXPECT_EQ(d.taps, (Taps{windows, std::nullopt, std::nullopt}));
    EXPECT_EQ(d.settingsChanges, 0);
}

// A section chip of the library over the dial, at `fraction` of slot `slot`
// of the ring as it is shown now.
QPointF chipOver(const PreviewDial& d, int slot, double fraction) {
    // Angles are computed for the slot count shown now, so a ghost slot shifts every later slot;
    // fraction 0.5 is at slot times the slice and 0 at half a slice before it. With four slots,
    // slot 1 at 0.1 is 0.6 of a quarter turn.
    const auto slots = d.view->layout().sectionCount;
    const double slice = 2 * std::numbers::pi / double(slots);
    return d.polar((slot + fraction - 0.5) * slice, d.ringMiddle());
}

// A library chip near a slot's edge opens a ghost slot; near a wedge's middle it marks that
// section as the swap target.
TEST(DialDragEditor, LibraryChipsShowAGhostSlotOrASwapTarget) {
    PreviewDial d({workspaces, windows, apps, actions});
    RadialMenuView& v = *d.view;
    v.updateLibraryDrag(chipOver(d, 1, 0.1));
    EXPECT_EQ(v.layout().sectionCount, 5) << "a ghost slot before windows";
    v.updateLibraryDrag(chipOver(d, 1, 0.5));
    EXPECT_EQ(v.layout().sectionCount, 5) << "over the ghost it stays";
    // Measured on the five-slot layout, slot 3 shows apps, section index 2; a swap target closes
    // the ghost again.
    v.updateLibraryDrag(chipOver(d, 3, 0.5));
    EXPECT_EQ(v.layout().sectionCount, 4);
    EXPECT_EQ(inside(v).editor().librarySwapTarget(), 2) << "the slot after the ghost was apps";
    EXPECT_EQ(inside(v).scene().wedgeShape(2)->lineWidth(), 2.0);
    // The core's middle clears the target, and wedge 2's outline returns to 1.0.
    v.updateLibraryDrag(QPointF(d.center().x, d.center().y));
    EXPECT_EQ(inside(v).editor().librarySwapTarget(), std::nullopt)
        << "the core's middle is no target";
    EXPECT_EQ(inside(v).scene().wedgeShape(2)->lineWidth(), 1.0);
    // Near the end of slot 3 on the four-slot layout, the ghost opens again.
    v.updateLibraryDrag(chipOver(d, 3, 0.9));
    EXPECT_EQ(v.layout().sectionCount, 5);
    // Ending the library drag removes the ghost, and nothing is saved.
    v.updateLibraryDrag(std::nullopt);
    EXPECT_EQ(v.layout().sectionCount, 4);
    EXPECT_EQ(d.settingsChanges, 0);
}

// A ghost slot moves every later section one slot on: the hovered section
// stays lit in its new slot and the ghost never lights up.
TEST(DialDragEditor, GhostSlotKeepsTheHoverOnItsSection) {
    PreviewDial d({workspaces, windows, apps, actions});
    RadialMenuView& v = *d.view;
    // Hovers apps before the library drag begins.
    d.moveTo(d.wedge(2));
    ASSERT_EQ(v.state(), MenuState::root(2));
    v.updateLibraryDrag(chipOver(d, 1, 0.1));
    ASSERT_EQ(v.layout().sectionCount, 5) << "a ghost slot before windows";
    const auto now = d.scheduler.now();
    const auto fill = [&](int slot) {
        return inside(v).scene().wedgeShape(slot)->presentation(now).fillColor;
    };
    EXPECT_EQ(fill(3), inside(v).surface().hover) << "apps, one slot on";
    EXPECT_EQ(fill(2), inside(v).surface().fill) << "windows";
    EXPECT_NE(fill(1), inside(v).surface().hover) << "the ghost";

    // Pointing at a slot hovers the section it shows; the ghost shows none.
    const struct {
        int slot;
        std::optional<std::int64_t> hover;
    } slots[] = {{4, 3}, {2, 1}, {0, 0}, {1, std::nullopt}};
    // With a ghost at slot 1, slots 0, 2 and 4 show sections 0, 1 and 3, and slot 1 shows none.
    for (const auto& [slot, hover] : slots) {
        d.moveTo(chipOver(d, slot, 0.5));
        EXPECT_EQ(v.state().rootHover(), hover) << "slot " << slot;
    }
}

// Dropping a chip adds it in a ghost gap or swaps it onto a target wedge; a section already on the
// dial, or no target at all, changes nothing.
TEST(DialDragEditor, DroppingALibrarySection) {
    struct Case {
        const char* what;
        Kinds sections;
        SectionKind chip;
        std::optional<int> slot; // none: no drag step over the dial
        double fraction;
        Kinds result;
        QString message;
    };
    const Kinds four{workspaces, windows, apps, actions};
    // Seven sections with apps twice: the chip over slot 2 swaps with the apps there and leaves
    // the duplicate in slot 6.
    const Kinds fullWithDuplicate{workspaces, windows, apps, actions, clipboard, files, apps};
    const Case cases[] = {
        {"into a gap",
         four,
         sound,
         2,
         0.1,
         {workspaces, windows, sound, apps, actions},
         "Sound added to the dial"},
        {"onto a wedge",
         four,
         clipboard,
         1,
         0.5,
         {workspaces, clipboard, apps, actions},
         "Clipboard replaced Windows"},
        {"already on the dial", four, apps, 2, 0.1, four, QString()},
        {"without a target", four, sound, std::nullopt, 0, four, QString()},
        {"a full dial shows no gap, it swaps",
         fullWithDuplicate,
         sound,
         2,
         0.1,
         {workspaces, windows, sound, actions, clipboard, files, apps},
         "Sound replaced Apps"},
    };
    for (const Case& c : cases) {
        PreviewDial d(c.sections);
        if (c.slot)
            d.view->updateLibraryDrag(chipOver(d, *c.slot, c.fraction));
        const bool changed = d.view->dropLibrarySection(c.chip);
        EXPECT_EQ(changed, !c.message.isEmpty()) << c.what;
        EXPECT_EQ(d.view->sections(), c.result) << c.what;
        // After any drop the ghost is gone, so the slot count equals the resulting list's size.
        EXPECT_EQ(d.view->layout().sectionCount, std::int64_t(c.result.size())) << c.what;
        EXPECT_EQ(inside(*d.view).editor().librarySwapTarget(), std::nullopt) << c.what;
        if (!changed) {
            EXPECT_EQ(d.settingsChanges, 0) << c.what;
            EXPECT_TRUE(d.edits.empty()) << c.what;
            continue;
        }
        // A successful drop saves the new list and reports one edit whose undo restores the file.
        EXPECT_EQ(d.savedSections(), rawValues(c.result)) << c.what;
        ASSERT_EQ(d.edits.size(), 1u) << c.what;
        EXPECT_EQ(d.edits[0].message, c.message) << c.what;
        d.edits[0].undo();
        EXPECT_EQ(d.savedSections(), rawValues(c.sections)) << c.what << ": undo";
    }
}

TEST(DialDragEditor, AFullDialNeverTakesAnEighthSection) {
    // Duplicates in the file leave a section off a dial of seven.
    PreviewDial d({workspaces, windows, apps, actions, clipboard, files, apps});
    // Asks for a gap at slot 3 directly; a dial of seven shows none.
    d.view->setLibraryDropTarget(std::nullopt, 3);
    EXPECT_EQ(d.view->layout().sectionCount, 7);
    EXPECT_FALSE(d.view->dropLibrarySection(sound));
    EXPECT_EQ(d.view->sections().size(), 7u);
    EXPECT_EQ(d.settingsChanges, 0);
}

// A right click opens a context menu only for an item with menu actions, and choosing an entry
// runs it and leaves the dial as it was.
TEST(DialDragEditor, ContextMenuOfAFanItem) {
    PreviewDial d;
    int reveals = 0;
    // Only the first item gets these actions, and announce tells the view the provider changed.
    d.saved(apps).firstItemActions = {MenuAction("Reveal", [&reveals] { ++reveals; }),
                                      MenuAction("Quit", [] {})};
    d.saved(apps).announce();
    d.click(d.wedge(2));

    d.press(d.item(1), Qt::RightButton); // no entries: nothing
    d.release(d.item(1));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(d.view->contextMenuOpen());

    d.press(d.item(0), Qt::RightButton);
    d.release(d.item(0));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(d.view->contextMenuOpen());
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Reveal", "Quit"}));
    // Down highlights the first action and Return triggers it.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(reveals, 1);
    EXPECT_FALSE(d.view->contextMenuOpen());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(d.view->state(), MenuState::submenu(2)) << "the dial stays as it was";
}

} // namespace
} // namespace vellaro
