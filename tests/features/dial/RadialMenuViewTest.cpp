/*
 * Exercises RadialMenuView end to end. DialInput shows the overlay and feeds it real mouse and key
 * events, aimed at points computed from the view's own layout. The fixture's scheduler drives
 * time, so dwell and preview delays pass only when a test calls advance. The view's onExecute and
 * onDismiss hooks append to a log that tests compare in order, while haptic ticks, provider build
 * counts and scene state come from the fixture and the test access struct. Later tests send
 * MenuEvent values directly to check delay clamping and what reload keeps or rebuilds.
 */
#include "DialFixture.h"
#include "features/dial/FanPreviewCard.h"
#include "features/dial/RadialMenuViewTestAccess.h"
#include "platform/layers/Layer.h"
#include "platform/layers/LayerTestAccess.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/layers/TextLayer.h"

#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vellaro {
namespace {

using test::DialFixture;
using namespace std::chrono_literals;

// Drives a shown overlay dial with real mouse and key events at points taken
// from its own layout.
class DialInput : public testing::Test {
protected:
    // The dial is built at scale 1.0; PreviewDialInput passes true to build it in preview mode.
    explicit DialInput(bool previewMode = false) : f(1.0, previewMode) {}

    // The order matters. The window must be exposed before events reach it, the hooks are set
    // before open so no call is missed, and the final move starts each test from a known pointer
    // position.
    void SetUp() override {
        v.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
        v.onDismiss = [this] { log.push_back("dismiss"); };
        v.onExecute = [this](auto s, auto i) {
            log.push_back(QStringLiteral("execute %1 %2").arg(s).arg(i));
        };
        v.send(MenuEvent::open());
        // Qt drops a move to where the pointer already is, so every test
        // starts from a corner the last one left.
        move(QPoint(1, 1));
    }
    // Leaving the pointer at (2,2) makes the next SetUp's move to (1,1) a real change that Qt
    // delivers.
    void TearDown() override { move(QPoint(2, 2)); }

    // The dial centre as a layout Point, for RadialLayout::point.
    Point c() const { return {v.center().x(), v.center().y()}; }
    // Rounds each coordinate to the nearest integer pixel for QTest.
    static QPoint at(Point p) { return QPoint(int(std::lround(p.x)), int(std::lround(p.y))); }
    // The middle of wedge s's ring band, with along added to its angle. Zero aims at the wedge's
    // centre line, and 0.2 still lands inside the same wedge in the hover test.
    QPoint wedge(int s, double along = 0) const {
        const auto& l = v.layout();
        return at(
            RadialLayout::point(l.sectionAngle(s) + along, (l.ringInner + l.ringOuter) / 2, c()));
    }
    // The centre of item i in the open fan. It dereferences submenuSection, so a fan must be open,
    // and n is at least 1 so an empty fan still has one position to hit.
    QPoint item(int i) const {
        const auto s = *v.state().submenuSection();
        const auto n = std::max<std::int64_t>(inside(v).currentFanItems().size(), 1);
        return at(v.layout().fanItemCenter(s, i, n, inside(v).fanOffset(), c()));
    }
    void move(QPoint p) { QTest::mouseMove(&v, p); }
    // Sends a bare Leave event, as when the pointer exits the window.
    void leave() {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&v, &leave);
    }
    void key(Qt::Key k) { QTest::keyClick(&v, k); }
    // Advances the fixture's scheduler, firing any dwell or preview timer that falls due.
    void advance(std::chrono::milliseconds ms) { f.scheduler.advance(ms); }

    DialFixture f;
    RadialMenuView& v = *f.view;
    QStringList log;
};

// Hover mode with the default delay; a haptic tick marks each change of highlighted section.
TEST_F(DialInput, HoverDwellFansHapticsAndEscapeInHoverMode) {
    move(wedge(2));
    EXPECT_EQ(v.state(), MenuState::root(2));
    EXPECT_EQ(f.haptics.ticks, 1);
    move(wedge(2, 0.2)); // within the same wedge: nothing changes
    // The move inside the wedge did not change state, so the dwell still counts from the first
    // move and 119 ms is one short.
    advance(119ms);
    EXPECT_EQ(v.state(), MenuState::root(2));
    advance(1ms); // the default 120 ms from the last change
    EXPECT_EQ(v.state(), MenuState::submenu(2));
    EXPECT_EQ(f.haptics.ticks, 1) << "the dwell opens without a tick";
    EXPECT_TRUE(inside(v).scene().isFanShown());

    move(item(1));
    EXPECT_EQ(v.state(), MenuState::submenu(2, 1));
    EXPECT_EQ(f.haptics.ticks, 1) << "fan items are not sections";
    // With a fan open, hovering another wedge switches to that wedge's fan at once, and this
    // counts as a tick.
    move(wedge(4));
    EXPECT_EQ(v.state(), MenuState::submenu(4));
    EXPECT_EQ(f.haptics.ticks, 2);

    // Escape in an open fan returns to the ring with nothing highlighted; a second Escape at the
    // ring closes the dial and calls onDismiss.
    key(Qt::Key_Escape);
    EXPECT_EQ(v.state(), MenuState::root());
    EXPECT_FALSE(inside(v).scene().isFanShown());
    // This move highlights wedge 1 and is the third tick; leave then clears the highlight without
    // one.
    move(wedge(1));
    leave();
    EXPECT_EQ(v.state(), MenuState::root());
    EXPECT_EQ(f.haptics.ticks, 3) << "leaving clears the hover without a tick";
    move(wedge(1, 0.2));
    EXPECT_EQ(f.haptics.ticks, 4) << "coming back after no target ticks again";
    key(Qt::Key_Escape);
    EXPECT_EQ(v.state(), MenuState::closed());
    EXPECT_EQ(log, QStringList{"dismiss"});
}

// In hover mode the dwell opens a fan the pointer rests on, never one the
// arrows reached: at a person's pace they walk the whole ring, Return opens.
TEST_F(DialInput, ArrowsWalkEverySectionAtAPersonsPaceInHoverMode) {
    // Each arrow is followed by 300 ms, well past the 120 ms dwell, to show that arrows never
    // start one. With six sections, Right from nothing picks 0, Right past 5 wraps to 0 and Left
    // from 0 wraps to 5. Down steps forward and Up steps back in the same way.
    const struct {
        Qt::Key key;
        MenuState reached;
    } walk[] = {
        {Qt::Key_Right, MenuState::root(0)}, {Qt::Key_Right, MenuState::root(1)},
        {Qt::Key_Down, MenuState::root(2)},  {Qt::Key_Right, MenuState::root(3)},
        {Qt::Key_Down, MenuState::root(4)},  {Qt::Key_Right, MenuState::root(5)},
        {Qt::Key_Right, MenuState::root(0)}, {Qt::Key_Left, MenuState::root(5)},
        {Qt::Key_Up, MenuState::root(4)},
    };
    for (const auto& step : walk) {
        key(step.key);
        advance(300ms);
        EXPECT_EQ(v.state(), step.reached) << "after key " << step.key;
    }
    EXPECT_EQ(f.scheduler.pendingCount(), 0u) << "no dwell waits behind the arrows";
    key(Qt::Key_Return);
    EXPECT_EQ(v.state(), MenuState::submenu(4));
    // Inside the open fan, Right selects item 0.
    key(Qt::Key_Right);
    advance(300ms);
    EXPECT_EQ(v.state(), MenuState::submenu(4, 0)) << "in the open fan the arrows move on items";

    // The pointer keeps its dwell, and an arrow takes over from a pending one.
    key(Qt::Key_Escape);
    // The pointer highlights wedge 1 and starts a dwell. The arrow then moves the highlight to 2
    // and cancels that dwell, so no fan is open 300 ms later.
    move(wedge(1));
    key(Qt::Key_Right);
    advance(300ms);
    EXPECT_EQ(v.state(), MenuState::root(2));
    // The pointer's own move to wedge 3 starts a fresh dwell, which opens after exactly 120 ms.
    move(wedge(3));
    advance(120ms);
    EXPECT_EQ(v.state(), MenuState::submenu(3));
}

// In click mode hover only highlights and schedules no timer. A click opens the fan of the wedge
// under the release, not the one under the press.
TEST_F(DialInput, ClickModeNeverDwellsAndActsOnRelease) {
    f.edit([](VellaroSettings& s) { s.submenuOpen = SubmenuOpenMode::click; });
    move(wedge(1));
    advance(10s);
    EXPECT_EQ(v.state(), MenuState::root(1));
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);

    QTest::mousePress(&v, Qt::LeftButton, {}, wedge(1));
    EXPECT_EQ(v.state(), MenuState::root(1));
    QTest::mouseRelease(&v, Qt::LeftButton, {}, wedge(3));
    EXPECT_EQ(v.state(), MenuState::submenu(3)) << "released over another wedge";

    key(Qt::Key_Escape);
    // With nothing highlighted, Left starts from the last of the six sections.
    key(Qt::Key_Left);
    EXPECT_EQ(v.state(), MenuState::root(5));
    key(Qt::Key_Return);
    EXPECT_EQ(v.state(), MenuState::submenu(5));
    key(Qt::Key_Down);
    EXPECT_EQ(v.state(), MenuState::submenu(5, 0));
}

// The first opening animates fade and scale on the fan container. Switching to another fan
// afterwards replaces the items without adding animations, and the labels are section 3's.
TEST_F(DialInput, SwitchingFansSwapsInPlaceWithoutTheReveal) {
    QTest::mouseClick(&v, Qt::LeftButton, {}, wedge(0));
    Layer& fan = *inside(inside(v).scene()).fanContainer();
    EXPECT_TRUE(inside(fan).animationKeys().contains(RadialScene::fanFadeKey));
    EXPECT_TRUE(inside(fan).animationKeys().contains(RadialScene::fanScaleKey));
    advance(1s);
    // Settles the opening animations at the scheduler's current time, before the switch.
    fan.settleAnimations(f.scheduler.now());
    move(wedge(3));
    EXPECT_EQ(v.state(), MenuState::submenu(3));
    EXPECT_TRUE(inside(fan).animationKeys().isEmpty());
    EXPECT_EQ(inside(inside(v).scene()).fanLabels().front()->text(), "Actions 1");
}

// Clicking apps (wedge 2) and then item 1 runs three steps in a fixed order: onExecute with
// section and index, then onDismiss, then the item's own action. The dial ends closed.
TEST_F(DialInput, ExecutesInOrderHookThenDismissThenAction) {
    f.provider(SectionKind::apps).change([this](auto& items) {
        items[1].action = [this] { log.push_back("action"); };
    });
    QTest::mouseClick(&v, Qt::LeftButton, {}, wedge(2)); // apps
    QTest::mouseClick(&v, Qt::LeftButton, {}, item(1));
    EXPECT_EQ(log, (QStringList{"execute 2 1", "dismiss", "action"}));
    EXPECT_EQ(v.state(), MenuState::closed());
}

// Right picks section 0, Return opens it and Down picks item 0. A Return and a click then each run
// the keeps-open action, with no state change and neither hook called.
TEST_F(DialInput, KeepsOpenItemsRunWithoutSteppingOrHooks) {
    int runs = 0;
    f.provider(SectionKind::workspaces).change([&runs](auto& items) {
        items[0].keepsOpen = true;
        items[0].action = [&runs] { ++runs; };
    });
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    key(Qt::Key_Down);
    ASSERT_EQ(v.state(), MenuState::submenu(0, 0));
    key(Qt::Key_Return);
    QTest::mouseClick(&v, Qt::LeftButton, {}, item(0));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(v.state(), MenuState::submenu(0, 0));
    EXPECT_TRUE(log.isEmpty());
}

// A keeps-open item whose action changes its own section (a mute toggle
// relabels itself) redraws the fan while the action still runs.
TEST_F(DialInput, KeepsOpenActionMayChangeItsOwnSection) {
    // The action changes the provider of the fan that is showing while the action itself is
    // running. The init-capture gives the lambda its own copy of word.
    auto& sound = f.provider(SectionKind::workspaces);
    sound.change([this, &sound](auto& items) {
        items[0].keepsOpen = true;
        items[0].action = [this, &sound, word = QStringLiteral("toggled")] {
            sound.change(
                [](auto& list) { list[0] = MenuItem("Unmute", MenuItem::Icon::symbol("bolt")); });
            log.push_back(word);
        };
    });
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    key(Qt::Key_Down);
    ASSERT_EQ(v.state(), MenuState::submenu(0, 0));
    key(Qt::Key_Return);
    EXPECT_EQ(log, QStringList{"toggled"});
    EXPECT_EQ(v.state(), MenuState::submenu(0, 0));
    // The fan label shows the replacement made inside the action.
    EXPECT_EQ(inside(inside(v).scene()).fanLabels().front()->text(), "Unmute");
}

// With no items, item(0) still aims at one position. That spot is drawn as a shape, and a click
// calls the execute hook with index 0 and dismisses, with no action to run.
TEST_F(DialInput, EmptyFanIsHitAsOneItemAndExecutesNothing) {
    f.provider(SectionKind::files).change([](auto& items) { items.clear(); });
    QTest::mouseClick(&v, Qt::LeftButton, {}, wedge(5)); // files
    ASSERT_EQ(v.state(), MenuState::submenu(5));
    EXPECT_TRUE(inside(v).currentFanItems().empty());
    EXPECT_TRUE(inside(v).scene().materialShapes().contains(QPointF(item(0))));
    QTest::mouseClick(&v, Qt::LeftButton, {}, item(0));
    EXPECT_EQ(log, (QStringList{"execute 5 0", "dismiss"}));
}

// Item 1 of the clipboard fan has a text preview, and the card appears after 350 ms on that item.
// Leaving before then cancels the wait, and panelDidHide cancels both a pending preview and a
// pending dwell.
TEST_F(DialInput, PreviewCardAfterItsDelayAndNeverAfterTheItemIsLeftOrThePanelHides) {
    f.provider(SectionKind::clipboard).change([](auto& items) {
        items[1].preview = MenuItem::Preview::text("copied text");
    });
    QTest::mouseClick(&v, Qt::LeftButton, {}, wedge(4));
    move(item(1));
    // 349 ms is one short of the 350 ms preview delay.
    advance(349ms);
    EXPECT_FALSE(inside(v).previewCard().isVisible());
    advance(1ms);
    EXPECT_TRUE(inside(v).previewCard().isVisible());
    move(item(0));
    EXPECT_FALSE(inside(v).previewCard().isVisible())
        << "an item without a preview hides it at once";

    move(item(1));
    advance(200ms);
    // Moving to item 2 after 200 ms drops the pending preview, so nothing shows even a second
    // later.
    move(item(2));
    advance(1s);
    EXPECT_FALSE(inside(v).previewCard().isVisible());

    move(item(1));
    v.panelDidHide();
    advance(1s);
    EXPECT_FALSE(inside(v).previewCard().isVisible());
    key(Qt::Key_Escape);
    // Back at the ring, wedge 1 starts a dwell that panelDidHide must stop.
    move(wedge(1));
    v.panelDidHide();
    advance(1s);
    EXPECT_EQ(v.state(), MenuState::root(1)) << "the dwell stopped with the panel";
}

// Twenty pointer moves, across all six wedges and three angle offsets, read cached items. Only
// announceChange makes the next move build the apps items once more.
TEST_F(DialInput, PointerMovesNeverRebuildProviderItems) {
    move(wedge(0));
    const int builds = f.provider(SectionKind::apps).builds;
    for (int i = 0; i < 20; ++i)
        move(wedge(i % 6, 0.1 * (i % 3)));
    EXPECT_EQ(f.provider(SectionKind::apps).builds, builds);
    f.provider(SectionKind::apps).announceChange();
    move(wedge(2));
    EXPECT_EQ(f.provider(SectionKind::apps).builds, builds + 1);
}

class PreviewDialInput : public DialInput {
protected:
    // The same fixture, but the dial is built in preview mode.
    PreviewDialInput() : DialInput(true) {}
};

// In preview mode a normal item still passes through the execute and dismiss hooks, but no action
// runs and no haptic ticks happen. A keeps-open item does nothing at all, and the state stays on
// it.
TEST_F(PreviewDialInput, RunsNoActionsAndTicksNoHaptics) {
    int runs = 0;
    f.provider(SectionKind::workspaces).change([&runs](auto& items) {
        items[0].action = [&runs] { ++runs; };
        items[1].keepsOpen = true;
        items[1].action = [&runs] { ++runs; };
    });
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return); // keeps-open: nothing at all
    EXPECT_EQ(v.state(), MenuState::submenu(0, 1));
    // Up returns to item 0, a normal item, so Return goes through the hooks and closes the dial.
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    EXPECT_EQ(log, (QStringList{"execute 0 0", "dismiss"}));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(f.haptics.ticks, 0);
}

// A delay from a hand-edited file never stops the program: it is clamped.
TEST(DialDwell, HoverDelayIsClampedToTenSeconds) {
    // Each case builds its own fixture, so one setting cannot leak into the next.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double setting;
        std::chrono::milliseconds opensAfter;
    } cases[] = {
        // Not a number at all: the default 120 ms.
        {std::nan(""), 120ms}, {inf, 120ms}, {-inf, 120ms}, {-5, 0ms}, {120.9, 120ms}, {1e300, 10s},
    };
    // -5 clamps to 0 and opens on the first millisecond, 120.9 is cut down to 120 ms and 1e300 is
    // capped at 10 s. NaN and both infinities fall back to the default 120 ms.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        DialFixture f;
        f.edit([&](VellaroSettings& s) { s.hoverDelayMS = c.setting; });
        f.view->send(MenuEvent::open());
        f.view->send(MenuEvent::pointerMoved(RadialHit::wedge(3)));
        // The one-short check is skipped for a zero delay, where there is no earlier moment to
        // test.
        if (c.opensAfter > 0ms) {
            f.scheduler.advance(c.opensAfter - 1ms);
            EXPECT_EQ(f.view->state(), MenuState::root(3));
        }
        f.scheduler.advance(1ms);
        EXPECT_EQ(f.view->state(), MenuState::submenu(3));
    }
}

// What a settings change rebuilds, and what it keeps.
class DialReload : public testing::Test {
protected:
    DialFixture f;
    RadialMenuView& v = *f.view;
};

// Three reloads of growing reach. A theme change restyles the same wedge layers, turning labels
// off rebuilds them, and changing the sections resets the menu state and the selection.
TEST_F(DialReload, ThemeOnlyKeepsLayersShowLabelsRebuildsSectionsReset) {
    v.send(MenuEvent::open());
    Layer* group = inside(v).scene().wedgeGroup(0);
    const QColor pearlFill = inside(v).scene().wedgeShape(0)->fillColor();
    f.edit([](VellaroSettings& s) { s.theme = ThemeChoice::eclipse; });
    v.reload();
    // The same pointer, so the wedge group was kept and only recoloured.
    EXPECT_EQ(inside(v).scene().wedgeGroup(0), group);
    EXPECT_NE(inside(v).scene().wedgeShape(0)->fillColor(), pearlFill);

    const QPointF iconWithLabels = inside(v).scene().wedgeIcon(0)->position();
    f.edit([](VellaroSettings& s) { s.showLabels = false; });
    v.reload();
    EXPECT_NE(inside(v).scene().wedgeGroup(0), group);
    EXPECT_TRUE(inside(inside(v).scene()).wedgeLabel(0)->isHidden());
    EXPECT_NEAR(inside(v).scene().wedgeIcon(0)->position().y() - iconWithLabels.y(), 11.0, 0.01)
        << "icons drop from 15 to 4 points above the wedge centre";

    // Wedge 1's fan stays open while selecting apps puts the 1.5 selection outline on apps' wedge,
    // 2.
    v.send(MenuEvent::primaryAction(RadialHit::wedge(1)));
    v.selectSection(SectionKind::apps);
    ASSERT_EQ(v.state(), MenuState::submenu(1));
    EXPECT_EQ(inside(v).scene().wedgeShape(2)->lineWidth(), 1.5)
        << "the console's selection outline";
    f.edit([](VellaroSettings& s) {
        s.arrangement = DialArrangement::custom;
        s.customSections = {SectionKind::apps, SectionKind::sound, SectionKind::files};
    });
    v.reload();
    // After the sections change, reload returns to the bare ring, hides the fan and clears the
    // outline.
    EXPECT_EQ(v.state(), MenuState::root());
    EXPECT_EQ(v.sections().size(), 3u);
    EXPECT_FALSE(inside(v).scene().isFanShown());
    EXPECT_EQ(inside(v).scene().wedgeShape(0)->lineWidth(), 1.0) << "the selection is cleared";
}

// A provider change with no fan open has nothing to redraw. With that provider's fan open, it
// rewrites the label text in place, keeps the hovered item highlighted and leaves the state as it
// was.
TEST_F(DialReload, ProviderChangeRedrawsAnOpenFanInPlaceOnly) {
    v.send(MenuEvent::open());
    f.provider(SectionKind::apps).change([](auto& items) {
        items[0] = MenuItem("Renamed", MenuItem::Icon::symbol("bolt"));
    });
    EXPECT_TRUE(inside(inside(v).scene()).fanLabels().empty()) << "nothing to redraw at the ring";

    v.send(MenuEvent::primaryAction(RadialHit::wedge(2)));
    v.send(MenuEvent::pointerMoved(RadialHit::fanItem(1)));
    f.provider(SectionKind::apps).change([](auto& items) {
        items[0] = MenuItem("Again", MenuItem::Icon::symbol("bolt"));
    });
    EXPECT_EQ(inside(inside(v).scene()).fanLabels()[0]->text(), "Again");
    EXPECT_EQ(inside(v).scene().fanShapes()[1]->fillColor(), inside(v).surface().hover)
        << "highlight kept";
    EXPECT_EQ(v.state(), MenuState::submenu(2, 1));
}

// A resize to 20 wide leaves the wedge layers in place, while 21 by 21 rebuilds the scene with new
// layers.
TEST_F(DialReload, SmallSizesDoNotRebuild) {
    v.show();
    Layer* group = inside(v).scene().wedgeGroup(0);
    v.resize(20, 400);
    EXPECT_EQ(inside(v).scene().wedgeGroup(0), group);
    v.resize(21, 21);
    EXPECT_NE(inside(v).scene().wedgeGroup(0), group);
}

} // namespace
} // namespace vellaro
