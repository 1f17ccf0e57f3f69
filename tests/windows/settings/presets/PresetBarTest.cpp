/*
 * Drives the preset bar inside the console window fixture. The constructor stores two user
 * presets, Focus and Calls, and opens the window, so each test starts with three built-in chips,
 * two user chips and the save chip. Helpers find chips by title, mark the active chip with '*',
 * trigger menu entries by text and submit the name popover with Return. Tests check that settings
 * change as chips and entries are used, that menus survive the rebuild they cause, and where focus
 * and scrolling land. The MiniDial test renders to an image and reads pixel alpha.
 */
#include "windows/settings/console/ConsoleWindowFixture.h"

#include "windows/settings/presets/MiniDial.h"
#include "windows/settings/presets/MiniDialGeometry.h"
#include "windows/settings/presets/NamePopover.h"
#include "windows/settings/presets/PresetBarChip.h"
#include "windows/settings/presets/PresetBarChipTestAccess.h"
#include "windows/settings/presets/PresetBarView.h"
#include "windows/settings/presets/PresetBarViewTestAccess.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using enum SectionKind;

struct PresetBarTest : ::testing::Test, test::ConsoleWindowFixture {
    // The presets are stored before open(), so the bar is first built with them.
    PresetBarTest() {
        settings.update([](VellaroSettings& s) {
            s.userPresets = {DialPreset::make("Focus", {files, sound}),
                             DialPreset::make("Calls", {sound, apps, windows})};
        });
        open();
    }

    PresetBarView& bar() const { return *root().findChild<PresetBarView*>(); }
    std::vector<PresetBarChip*> chips() const { return inside(bar()).chips(); }
    // Throws instead of returning a reference to nothing, so a missing title stops the test at
    // once.
    PresetBarChip& chipNamed(const QString& title) const {
        for (PresetBarChip* chip : chips())
            if (chip->look().title == title)
                return *chip;
        throw std::runtime_error("no chip " + title.toStdString());
    }
    // Appends '*' to the active chip's title, so one list shows both the order and which chip is
    // active.
    QStringList titles() const {
        QStringList all;
        for (PresetBarChip* chip : chips())
            all << chip->look().title + (chip->look().active ? "*" : "");
        return all;
    }
    void clickChip(PresetBarChip& chip) { click(chip, QRectF(chip.rect()).center()); }
    static QStringList menuEntries(const QMenu& menu) {
        QStringList entries;
        for (QAction* action : menu.actions())
            entries << action->text();
        return entries;
    }
    // Triggers the first entry whose text matches and returns. If none matches, FAIL() records the
    // failure and returns from this helper.
    void choose(const QMenu& menu, const QString& entry) {
        for (QAction* action : menu.actions())
            if (action->text() == entry)
                return action->trigger();
        FAIL() << "no entry " << entry.toStdString();
    }
    // processEvents runs the work the Return key posted, such as closing the popover, before the
    // caller checks.
    void submit(const QString& text) {
        bar().popover()->field().setText(text);
        QTest::keyClick(&bar().popover()->field(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

TEST_F(PresetBarTest, ChipsFollowTheDial) {
    // The standard dial matches the first built-in, so it carries the '*'.
    EXPECT_EQ(titles(), (QStringList{"Ultimate Productivity*", "Writer's Focus", "Media & Calls",
                                     "Focus", "Calls", "Save current…"}));
    clickChip(chipNamed("Focus"));
    EXPECT_EQ(model().currentSections(), (std::vector{files, sound}));
    EXPECT_EQ(titles(), (QStringList{"Ultimate Productivity", "Writer's Focus", "Media & Calls",
                                     "Focus*", "Calls", "Save current…"}));
    // The active chip applies again.
    model().showToast("other");
    clickChip(chipNamed("Focus"));
    EXPECT_EQ(toastText(), "Applied “Focus”");

    // A dial matching no preset puts a leading "Custom" chip first, marked active with the section
    // count as its detail. It is the only chip marked.
    settings.setCustomSections({clipboard, sound});
    EXPECT_EQ(titles().front(), "Custom*");
    EXPECT_EQ(chips().front()->look().detail, "2 sections");
    EXPECT_EQ(titles().filter("*").size(), 1);
    // Clicking Custom does nothing.
    clickChip(*chips().front());
    EXPECT_EQ(model().currentSections(), (std::vector{clipboard, sound}));
}

TEST_F(PresetBarTest, OnlyUserChipsHaveMenus) {
    // Built-in chips have no menu, no context menu, no "⋯" button and no "yours" detail.
    for (const char* name : {"Ultimate Productivity", "Writer's Focus", "Media & Calls"}) {
        EXPECT_EQ(chipNamed(name).menu(), nullptr) << name;
        EXPECT_EQ(chipNamed(name).contextMenu(), nullptr) << name;
        EXPECT_EQ(inside(chipNamed(name)).moreButton(), nullptr) << name;
        EXPECT_FALSE(chipNamed(name).look().detail.contains("yours")) << name;
    }
    PresetBarChip& focus = chipNamed("Focus");
    // The empty entry is the separator. The context menu names its delete entry "Delete Preset".
    EXPECT_EQ(menuEntries(*focus.menu()),
              (QStringList{"Rename…", "Update from Current Dial", "", "Delete"}));
    EXPECT_EQ(menuEntries(*focus.contextMenu()),
              (QStringList{"Rename…", "Update from Current Dial", "", "Delete Preset"}));
    EXPECT_EQ(focus.look().detail, "2 sections · yours");
    EXPECT_EQ(focus.contextMenuPolicy(), Qt::CustomContextMenu);

    // "⋯" opens the menu and does not apply the preset.
    const auto before = model().currentSections();
    click(*inside(focus).moreButton(), QRectF(inside(focus).moreButton()->rect()).center());
    EXPECT_TRUE(focus.menu()->isVisible());
    focus.menu()->hide();
    EXPECT_EQ(model().currentSections(), before);

    // Focus takes the current dial's sections. Deleting it then leaves Calls as the only user
    // preset, and Calls is deleted from its context menu.
    choose(*chipNamed("Focus").menu(), "Update from Current Dial");
    EXPECT_EQ(settings.settings().userPresets[0].sections, before);
    choose(*chipNamed("Focus").menu(), "Delete");
    ASSERT_EQ(settings.settings().userPresets.size(), 1u);
    EXPECT_EQ(settings.settings().userPresets[0].name, "Calls");
    choose(*chipNamed("Calls").contextMenu(), "Delete Preset");
    EXPECT_TRUE(settings.settings().userPresets.empty());
}

// An entry that changes the presets rebuilds the bar; the menu it was
// chosen from is still inside its own signal then and must outlive it.
TEST_F(PresetBarTest, MenuEntriesLeaveTheirMenuAliveUntilTheyReturn) {
    struct Case {
        const char* entry;
        bool contextMenu;
        std::size_t presetsLeft;
    };
    for (const Case& c : {Case{"Delete", false, 1}, Case{"Delete Preset", true, 1},
                          Case{"Update from Current Dial", true, 2}}) {
        SCOPED_TRACE(c.entry);
        // Each case restores both presets and flushes deferred deletes, so chips left over from
        // the last case are gone before a chip is picked.
        settings.update([](VellaroSettings& s) {
            s.userPresets = {DialPreset::make("Focus", {files, sound}),
                             DialPreset::make("Calls", {sound, apps, windows})};
        });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // QPointer turns null when the object is deleted, which lets the test see whether the chip
        // or menu survived.
        const QPointer<PresetBarChip> chip = &chipNamed("Focus");
        const QPointer<QMenu> menu = c.contextMenu ? chip->contextMenu() : chip->menu();
        choose(*menu, c.entry);
        EXPECT_EQ(settings.settings().userPresets.size(), c.presetsLeft);
        EXPECT_TRUE(menu) << "the menu was deleted inside its own signal";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // After the flush, a chip whose preset was deleted is gone.
        if (c.presetsLeft == 1) {
            EXPECT_FALSE(chip) << "the old chip stays behind";
        }
        // Three built-ins, the remaining user presets and the save chip: 4 plus presetsLeft.
        EXPECT_EQ(titles().size(), 4 + c.presetsLeft);
    }
}

TEST_F(PresetBarTest, RenameClosesBeforeItCallsAndBlankStaysOpen) {
    choose(*chipNamed("Calls").contextMenu(), "Rename…");
    ASSERT_NE(bar().popover(), nullptr);
    EXPECT_TRUE(bar().popover()->isVisible());
    EXPECT_EQ(bar().popover()->title(), "Rename preset");
    EXPECT_EQ(bar().popover()->field().text(), "Calls");

    // A blank name keeps the popover open with the typed text and leaves the preset unchanged.
    submit(" \t ");
    ASSERT_NE(bar().popover(), nullptr);
    EXPECT_EQ(bar().popover()->field().text(), " \t ");
    EXPECT_EQ(settings.settings().userPresets[1].name, "Calls");

    bool openWhenSaved = true;
    // The observer records whether the popover is still open when the settings change. False shows
    // that it closes before the rename is saved.
    settings.addObserver([&] { openWhenSaved = bar().popover() != nullptr; });
    submit("  Team calls ");
    EXPECT_FALSE(openWhenSaved);
    EXPECT_EQ(bar().popover(), nullptr);
    EXPECT_EQ(inside(bar()).renameTarget(), std::nullopt);
    // The stored name is trimmed of its surrounding spaces.
    EXPECT_EQ(settings.settings().userPresets[1].name, "Team calls");
}

TEST_F(PresetBarTest, SaveChipSavesTheDialAndOutsideClicksCallNothing) {
    clickChip(chipNamed("Save current…"));
    ASSERT_NE(bar().popover(), nullptr);
    EXPECT_EQ(bar().popover()->title(), "Save arrangement as");
    EXPECT_EQ(bar().popover()->header(), "SAVE ARRANGEMENT AS");
    EXPECT_EQ(bar().popover()->field().text(), "");
    // Dismissed from outside: nothing saved.
    bar().popover()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar().popover(), nullptr);
    EXPECT_EQ(settings.settings().userPresets.size(), 2u);

    clickChip(chipNamed("Save current…"));
    submit("Morning");
    ASSERT_EQ(settings.settings().userPresets.size(), 3u);
    EXPECT_EQ(settings.settings().userPresets[2].name, "Morning");
    EXPECT_EQ(toastText(), "Saved “Morning”");
    // The new preset is the third user preset, so its chip follows the three built-ins and the two
    // earlier user chips.
    EXPECT_EQ(titles().at(5), "Morning");
}

// A chip that takes the focus from outside the row scrolls into view whole.
TEST_F(PresetBarTest, FocusComingInScrollsItsChipIntoView) {
    // Six more presets make the row wider than the viewport.
    settings.update([](VellaroSettings& s) {
        for (const char* name : {"One", "Two", "Three", "Four", "Five", "Six"})
            s.userPresets.push_back(DialPreset::make(name, {sound, files, apps}));
    });
    QCoreApplication::processEvents();
    // A chip counts as seen only when its whole rect lies inside the viewport.
    const auto seen = [this](QWidget& chip) {
        const QRect at(chip.mapTo(bar().viewport(), QPoint(0, 0)), chip.size());
        return bar().viewport()->rect().contains(at);
    };
    PresetBarChip& save = chipNamed("Save current…");
    PresetBarChip& first = *chips().front();
    QCoreApplication::processEvents();
    // The save chip must start out of view, or the check that follows would prove nothing.
    ASSERT_FALSE(seen(save)) << bar().widget()->width() << " in " << bar().viewport()->width();
    for (PresetBarChip* chip : {&save, &first}) {
        SCOPED_TRACE(chip->look().title.toStdString());
        // Focus goes to the dial first, so the chip then receives the focus from outside the row.
        dial().setFocus(Qt::TabFocusReason);
        chip->setFocus(Qt::BacktabFocusReason);
        EXPECT_TRUE(seen(*chip));
    }
}

// After a rename, a save or a delete from the keyboard the focus stays in
// the row: on the chip renamed or saved, or on the neighbour of a deleted one.
TEST_F(PresetBarTest, FocusStaysInTheRowAfterEachEdit) {
    // Adds a third user preset: the row holds Focus, Calls, Music.
    settings.update([](VellaroSettings& s) {
        s.userPresets.push_back(DialPreset::make("Music", {sound, files, apps}));
    });
    QCoreApplication::processEvents();
    struct Case {
        const char* what;
        QString focusedChip; // the chip whose "⋯" button, or itself, holds the focus
        bool onMoreButton;
        std::function<void(PresetBarTest&)> edit;
        QString focusedAfter;
    };
    // The cases run in order on shared state. Calls is renamed to Meetings, which the next two
    // cases use, and Mine is saved and later deleted. Deleting a chip in the middle, or the last
    // one, leaves the focus on Music.
    const Case cases[] = {
        {"rename", "Calls", true,
         [](PresetBarTest& t) {
             t.choose(*t.chipNamed("Calls").menu(), "Rename…");
             t.submit("Meetings");
         },
         "Meetings"},
        {"update from the dial", "Meetings", true,
         [](PresetBarTest& t) {
             t.choose(*t.chipNamed("Meetings").menu(), "Update from Current Dial");
         },
         "Meetings"},
        {"save", "Save current…", false,
         [](PresetBarTest& t) {
             t.clickChip(t.chipNamed("Save current…"));
             t.submit("Mine");
         },
         "Mine"},
        {"delete a middle chip", "Meetings", true,
         [](PresetBarTest& t) { t.choose(*t.chipNamed("Meetings").menu(), "Delete"); }, "Music"},
        {"delete the last preset", "Mine", false,
         [](PresetBarTest& t) { t.choose(*t.chipNamed("Mine").contextMenu(), "Delete Preset"); },
         "Music"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresetBarChip& chip = chipNamed(c.focusedChip);
        QWidget& focus = c.onMoreButton ? *inside(chip).moreButton() : chip;
        focus.setFocus(Qt::TabFocusReason);
        ASSERT_EQ(controller->window()->focusWidget(), &focus);
        c.edit(*this);
        // Processes events twice, so work posted while the first pass ran also runs before the
        // focus is read.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // The window's own focus: the popover may still hold the active one.
        QWidget* focusWidget = controller->window()->focusWidget();
        const auto* focused = qobject_cast<PresetBarChip*>(focusWidget);
        // On failure, prints the class of whatever holds the focus, or "nothing".
        ASSERT_NE(focused, nullptr)
            << (focusWidget ? focusWidget->metaObject()->className() : "nothing");
        EXPECT_EQ(focused->look().title, c.focusedAfter);
    }
}

TEST(MiniDial, PaintsFaintWedgesAndCore) {
    // Black ink makes the painted alpha the only thing that varies, so alpha alone tells painted
    // areas apart.
    Pal pal = Pal::light();
    pal.ink = Qt::black;
    MiniDial dial(pal, {apps, sound, files, windows}, false);
    dial.resize(100, 100);
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    dial.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const MiniDialGeometry g(4, 100);
    const auto alpha = [&](QPointF p) { return qAlpha(image.pixel(p.toPoint())); };
    // Faint means alpha round(0.16 * 255) = 41. Wedges and the core are painted at that level,
    // within 2.
    const int faint = qRound(0.16 * 255);
    EXPECT_NEAR(alpha(g.point(0, 32)), faint, 2);        // a wedge
    EXPECT_NEAR(alpha(g.point(M_PI / 2, 32)), faint, 2); // the next one
    EXPECT_NEAR(alpha(g.center()), faint, 2);            // the core
    // Radius 16.5 lies between the core and the inner ring and must stay transparent. At pi/4 the
    // gap between wedges is antialiased, so it is only required to stay below half of faint.
    EXPECT_EQ(alpha(g.point(0, 16.5)), 0);               // between core and ring
    EXPECT_LT(alpha(g.point(M_PI / 4, 38)), faint / 2);  // the 2-point gap, antialiased
    EXPECT_EQ(alpha({2, 2}), 0);                         // outside
}

} // namespace
} // namespace vellaro
