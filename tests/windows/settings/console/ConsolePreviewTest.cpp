#include "ConsoleWindowFixture.h"

#include "features/dial/DialDragEditor.h"
#include "features/dial/RadialMenuViewTestAccess.h"
#include "model/EffectiveSections.h"
#include "support/ChangedPixels.h"
#include "ui/VelChipButton.h"
#include "windows/settings/console/ConsoleHintRowTestAccess.h"
#include "windows/settings/console/ConsolePreview.h"
#include "windows/settings/console/ConsolePreviewTestAccess.h"
#include "windows/settings/console/ConsoleRootViewTestAccess.h"
#include "windows/settings/kit/FloatingLabel.h"
#include "windows/settings/topbar/TopBarTestAccess.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using Sections = std::vector<SectionKind>;

struct PreviewTest : ::testing::Test, test::ConsoleWindowFixture {
    PreviewTest() { open(); }
    // A drag of wedge `section` off the dial, well outside the ring.
    void dragOff(int section) {
        const RadialLayout& l = dial().layout();
        const double angle = l.sectionAngle(section);
        dragDial(wedge(section),
                 {dialPoint(angle, l.ringOuter + 10), dialPoint(angle, l.ringOuter + 60),
                  dialPoint(angle, l.ringOuter + 120)});
    }
    std::optional<SectionKind> openFan() const {
        const auto index = dial().state().submenuSection();
        if (!index)
            return std::nullopt;
        return dial().sections()[std::size_t(*index)];
    }
};

TEST_F(PreviewTest, ClicksSelectSectionsAndNeverRunItems) {
    const Sections standard = standardSections();
    clickDial(wedge(2));
    EXPECT_EQ(model().selection(), standard[2]);
    EXPECT_EQ(openFan(), standard[2]);
    EXPECT_EQ(inside(root()).hintRow().hint(),
              "Configuring Apps — “‹ Dial”, the core, or the wedge goes back");

    clickDial(fanItem(0));
    EXPECT_EQ(model().selection(), standard[2]) << "a fan item keeps the selection";

    clickDial(wedge(2)); // its fan is open: back to the ring, nothing selected
    EXPECT_EQ(model().selection(), std::nullopt);
    EXPECT_EQ(openFan(), std::nullopt);
    EXPECT_EQ(inside(root()).hintRow().hint(),
              "Click a wedge to configure it · drag to rearrange · drag off to remove");

    clickDial(wedge(4));
    clickDial(core());
    EXPECT_EQ(model().selection(), std::nullopt);
    EXPECT_EQ(openFan(), std::nullopt);
    clickDial(core()); // dismisses, and the preview opens again at once
    EXPECT_TRUE(dial().state().isOpen());
}

// Resting on a wedge opens its fan by hover; the click that follows is the
// first click on it and selects it. Only a fan a click opened makes the next
// click on its wedge clear the selection.
TEST_F(PreviewTest, AClickAfterRestingOnAWedgeSelectsIt) {
    const Sections standard = standardSections();
    const auto rest = [&](int section) {
        mouse(dial(), QEvent::MouseMove, wedge(section), Qt::NoButton);
        scheduler.advance(std::chrono::milliseconds(400));
    };
    rest(1);
    ASSERT_EQ(openFan(), standard[1]) << "resting opens the fan";
    clickDial(wedge(1));
    EXPECT_EQ(model().selection(), standard[1]);
    EXPECT_EQ(openFan(), standard[1]);
    clickDial(wedge(1)); // now a second click
    EXPECT_EQ(model().selection(), std::nullopt);
    EXPECT_EQ(openFan(), std::nullopt);

    // A fan a click opened, closed with Escape and opened again by resting.
    clickDial(wedge(3));
    QTest::keyClick(&dial(), Qt::Key_Escape);
    ASSERT_EQ(openFan(), std::nullopt);
    mouse(dial(), QEvent::MouseMove, core(), Qt::NoButton);
    rest(3);
    ASSERT_EQ(openFan(), standard[3]);
    clickDial(wedge(3));
    EXPECT_EQ(model().selection(), standard[3]);
}

// Escape steps back from an open fan first; on the bare ring it closes the
// console, as in every console-style window, and the dial is there again
// when the console comes back.
TEST_F(PreviewTest, EscapeStepsBackFromAFanThenClosesTheConsole) {
    ConsoleWindowFrame& window = *controller->window();
    clickDial(wedge(2));
    ASSERT_EQ(openFan(), standardSections()[2]);
    QTest::keyClick(&dial(), Qt::Key_Escape);
    EXPECT_EQ(openFan(), std::nullopt);
    EXPECT_TRUE(window.isVisible());

    QTest::keyClick(&dial(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    open();
    EXPECT_TRUE(dial().state().isOpen());
    EXPECT_TRUE(dial().isVisible());
}

// The preview dial, the console's first focus, draws no ring itself: its
// canvas shows the ring while the dial has the focus from the keyboard.
TEST_F(PreviewTest, TheDialsCanvasShowsItsFocus) {
    ConsolePreview& preview = root().preview();
    VelChipButton& elsewhere = inside(*root().findChild<TopBar*>()).hotKeyChip();
    elsewhere.setFocus(Qt::TabFocusReason);
    const QImage before = preview.grab().toImage();
    EXPECT_FALSE(preview.showsFocusRing());
    const struct {
        const char* what;
        Qt::FocusReason reason;
        std::optional<Qt::Key> key;
        bool ring;
    } cases[] = {
        {"Tab", Qt::TabFocusReason, std::nullopt, true},
        {"the window's first focus", Qt::OtherFocusReason, std::nullopt, true},
        {"a click", Qt::MouseFocusReason, std::nullopt, false},
        {"a click, then an arrow key", Qt::MouseFocusReason, Qt::Key_Right, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        elsewhere.setFocus(Qt::TabFocusReason);
        dial().setFocus(c.reason);
        ASSERT_TRUE(dial().hasFocus());
        if (c.key)
            QTest::keyClick(&dial(), *c.key);
        EXPECT_EQ(preview.showsFocusRing(), c.ring);
        // The ring runs all round the canvas: at least its two long sides.
        const int changed = test::changedPixels(before, preview.grab().toImage());
        if (c.ring)
            EXPECT_GT(changed, 2 * preview.width());
        else
            EXPECT_EQ(changed, 0);
    }
}

TEST_F(PreviewTest, RemovalNeedsThreeSectionsAndOffersUndo) {
    settings.setCustomSections({SectionKind::apps, SectionKind::files});
    const std::size_t steps = model().arrangementHistory().size();
    dragOff(0);
    EXPECT_EQ(toastText(), "At least two sections stay on the dial");
    EXPECT_FALSE(model().toast()->undo);
    EXPECT_EQ(settings.settings().customSections,
              (Sections{SectionKind::apps, SectionKind::files}));
    EXPECT_EQ(model().arrangementHistory().size(), steps);

    settings.setCustomSections({SectionKind::apps, SectionKind::files, SectionKind::sound});
    dragOff(2);
    EXPECT_EQ(toastText(), "Sound returned to the library");
    EXPECT_EQ(settings.settings().customSections,
              (Sections{SectionKind::apps, SectionKind::files}));
    ConsoleToastView& toast = inside(root().preview()).toastView();
    ASSERT_TRUE(toast.isVisible());
    click(toast, toast.undoRect().center());
    EXPECT_EQ(settings.settings().customSections,
              (Sections{SectionKind::apps, SectionKind::files, SectionKind::sound}));
    EXPECT_FALSE(model().toast());
    EXPECT_FALSE(toast.isVisible());
}

TEST_F(PreviewTest, ReorderThenControlZRestores) {
    VelChipButton& undo = inside(inside(root()).hintRow()).undoChip();
    EXPECT_TRUE(undo.look().disabled);
    const RadialLayout& l = dial().layout();
    const double middle = (l.ringInner + l.ringOuter) / 2;
    // Wedge 0 dragged around the ring onto wedge 2's place.
    std::vector<QPointF> path;
    for (double t = 0.1; t <= 1.0001; t += 0.1)
        path.push_back(
            dialPoint(l.sectionAngle(0) + t * (l.sectionAngle(2) - l.sectionAngle(0)), middle));
    dragDial(wedge(0), path);
    ASSERT_NE(effectiveSections(settings.settings()), standardSections());
    EXPECT_FALSE(model().toast()) << "a reorder shows no toast";
    EXPECT_FALSE(undo.look().disabled);

    QTest::keyClick(controller->window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(effectiveSections(settings.settings()), standardSections());
    EXPECT_TRUE(undo.look().disabled);
}

TEST_F(PreviewTest, CoachGoesAtTheFirstDragForGood) {
    EXPECT_TRUE(inside(root().preview()).coachMark().isVisible());
    // Along the ring and back: a completed drag that changes nothing.
    const RadialLayout& l = dial().layout();
    const double middle = (l.ringInner + l.ringOuter) / 2;
    dragDial(wedge(1), {dialPoint(l.sectionAngle(1) + 0.15, middle),
                        dialPoint(l.sectionAngle(1) + 0.3, middle), wedge(1)});
    EXPECT_EQ(effectiveSections(settings.settings()), standardSections());
    EXPECT_FALSE(inside(root().preview()).coachMark().isVisible());
    relaunch();
    EXPECT_FALSE(inside(root().preview()).coachMark().isVisible());
}

// The large dial's open fan stays on the canvas and clear of the coach mark
// above it: at the window's first size the dial is as large as chosen once
// the coach has gone, and smaller where the room is smaller.
TEST_F(PreviewTest, SizeChangeKeepsTheViewAndFitsLargeFansInTheirRoom) {
    RadialMenuView* before = &dial();
    settings.setScale(MenuScale::large);
    EXPECT_EQ(&dial(), before);
    EXPECT_TRUE(dial().state().isOpen());

    ConsoleWindowFrame& window = *controller->window();
    const QSize first = window.size();
    struct Case {
        const char* name;
        QSize windowSize;
        bool coach;
    };
    const Case cases[] = {
        {"first size, coach shown", first, true},
        {"smallest size, coach shown", window.minimumSize(), true},
        {"first size, coach gone", first, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.coach)
            model().dismissCoach();
        window.resize(c.windowSize);
        QCoreApplication::processEvents();
        ASSERT_EQ(inside(root().preview()).coachMark().isVisible(), c.coach);
        ASSERT_LE(dial().scale(), 0.944);
        if (!openFan())
            clickDial(wedge(0)); // the fan at the top
        ASSERT_TRUE(openFan());
        scheduler.advance(std::chrono::seconds(2)); // the fan has bloomed

        const ConsolePreview& preview = root().preview();
        const QRectF coach = inside(preview).coachMark().isVisible()
                                 ? QRectF(inside(preview).coachMark().geometry())
                                 : QRectF();
        const QPointF centre = dial().center();
        const QPointF inPreview(dial().mapTo(&preview, QPoint(0, 0)));
        const int count = int(inside(dial()).currentFanItems().size());
        for (int i = 0; i < count; ++i) {
            // The item's outer edge, and its shadow a little beyond.
            const QLineF ray(centre, fanItem(i));
            const QPointF outer =
                inPreview + ray.pointAt((dial().layout().fanOuter() + 2) / ray.length());
            EXPECT_TRUE(preview.canvasRect().contains(outer)) << i;
            EXPECT_FALSE(coach.contains(outer)) << i;
        }
        // The outermost item is drawn in the window: the dial is not cut by
        // the panel it sits on.
        const QPointF item = fanItem(count - 1);
        const QImage image = window.grab().toImage();
        const QPoint at = dial().mapTo(&window, item.toPoint());
        const QColor seen = image.pixelColor(at * image.devicePixelRatio());
        EXPECT_NE(seen.rgb(), root().pal().canvas.rgb()) << qPrintable(seen.name());
        // As far out on the other side, where no fan opens, the canvas shows.
        const QPoint across = dial().mapTo(&window, (2 * centre - item).toPoint());
        EXPECT_EQ(image.pixelColor(across * image.devicePixelRatio()).rgb(),
                  root().pal().canvas.rgb());
    }
    // With the room to spare, the size chosen: its fans beyond a 384 square.
    EXPECT_DOUBLE_EQ(dial().scale(), 0.944);
    EXPECT_GT(QLineF(dial().center(), fanItem(0)).length(), 150);
}

TEST_F(PreviewTest, LibraryChipFollowsAndTheDialShowsTheGap) {
    const RadialLayout& l = dial().layout();
    // Between wedges 0 and 1 on the ring: a gap to insert into.
    const QPointF gap = inConsole(
        dialPoint((l.sectionAngle(0) + l.sectionAngle(1)) / 2, (l.ringInner + l.ringOuter) / 2));
    const auto indicating = [this] {
        const auto last = std::int64_t(dial().sections().size()) - 1;
        return inside(dial()).editor().librarySwapTarget().has_value() ||
               inside(dial()).slotOfSection(last) != std::optional<int>(int(last));
    };
    root().handleLibraryDrag(SectionKind::sound, gap);
    EXPECT_TRUE(inside(root()).dragChip().isVisible());
    EXPECT_EQ(inside(root()).dragChip().geometry().center().y(), int(gap.y()) - 18);
    EXPECT_TRUE(indicating());
    root().handleLibraryDrag(SectionKind::sound, QPointF(5, 5));
    EXPECT_FALSE(indicating());
    root().handleLibraryDrag(SectionKind::sound, gap);
    EXPECT_TRUE(indicating());
    // A step outside, then the drop: nothing changes, chip and ghost go.
    root().handleLibraryDrag(SectionKind::sound, QPointF(5, 5));
    root().handleLibraryDrop(SectionKind::sound);
    EXPECT_FALSE(inside(root()).dragChip().isVisible());
    EXPECT_FALSE(indicating());
    EXPECT_EQ(effectiveSections(settings.settings()), standardSections());
    EXPECT_FALSE(model().toast());

    root().handleLibraryDrag(SectionKind::sound, gap);
    root().handleLibraryDrop(SectionKind::sound);
    EXPECT_EQ(effectiveSections(settings.settings()).size(), 7u);
    EXPECT_EQ(toastText(), "Sound added to the dial");
}

} // namespace
} // namespace vellaro
