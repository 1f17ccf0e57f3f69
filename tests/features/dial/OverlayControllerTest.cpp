/*
 * Tests OverlayController against fakes: a manual scheduler for time, a gate, fake dial views, and
 * lambdas that write each side effect into a journal as short words. Scripts of presses, releases
 * and clock steps drive triggerDown and triggerUp. Each test compares the journal with the
 * expected sequence, built from the opened and closed fragments, and checks isShown or the panel's
 * geometry. controller() builds the controller once and clears the journal, so a case that changes
 * settings or clock costs resets controller_ first.
 */
#include "features/dial/OverlayController.h"
#include "features/dial/DialGate.h"
#include "features/dial/OverlayPanel.h"

#include "support/FakeDialView.h"
#include "support/ManualScheduler.h"

#include <QCoreApplication>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using namespace std::chrono_literals;
using test::FakeDialView;

// Everything the controller does, in order, as short words.
using Journal = QStringList;

// holding makes holdsBackDial report true, and broughtForward counts bringForward calls, which
// SetupAssistantHoldsTheDialBack expects exactly once.
class FakeGate final : public DialGate {
public:
    bool holding = false;
    int broughtForward = 0;
    bool holdsBackDial() const override { return holding; }
    void bringForward() override { ++broughtForward; }
};

class OverlayControllerTest : public ::testing::Test {
protected:
    OverlayController& controller() {
        if (!controller_) {
            // The lambdas capture this and read settings, pointer and screens when called, so
            // fields changed after construction are seen on the controller's next call.
            controller_ = std::make_unique<OverlayController>(OverlayController::Services{
                scheduler, gate, [this] { return settings; },
                [this](double scale, int side) {
                    // The side comes from the controller, so a scale of 1.18 journals "view 1.18
                    // 566".
                    journal << QStringLiteral("view %1 %2").arg(scale).arg(side);
                    // The view is handed on through the returned unique_ptr, and lastView only
                    // observes it.
                    auto view = std::make_unique<FakeDialView>(scale, journal);
                    lastView = view.get();
                    return view;
                },
                [this] {
                    journal << "refresh";
                    // Advancing the manual clock here makes the time spent showing count against
                    // the hold, as a slow machine would.
                    scheduler.advance(showCost); // a slow machine takes a while to show
                },
                [this](const QString& name) { journal << name; }, [this] { journal << "hot key"; },
                [this] { return pointer; }, [this] { return screens; }});
            // Drops whatever construction journaled, so tests see only what follows, such as the
            // posted "warm up".
            journal.clear();
        }
        return *controller_;
    }

    // Runs a script of "down", "up" (each with "@<X server ms>" when the
    // event carries a time) and "+<ms>" steps; returns the journal.
    Journal run(const QString& script) {
        controller();
        // Clearing again keeps entries from an earlier run out of this script's result.
        journal.clear();
        for (const QString& step : script.split(' ', Qt::SkipEmptyParts)) {
            // A step without '@' gives an empty section and so a time of 0; "down@1000" gives
            // 1000.
            const std::uint32_t time = step.section('@', 1).toUInt();
            // Any other step is "+<ms>": "+200" becomes mid(1) "200" and advances the scheduler by
            // 200 ms.
            if (step.startsWith("down"))
                controller().triggerDown(time);
            else if (step.startsWith("up"))
                controller().triggerUp(time);
            else
                scheduler.advance(std::chrono::milliseconds(step.mid(1).toInt()));
        }
        return journal;
    }

    test::ManualScheduler scheduler;
    std::chrono::milliseconds showCost{0};
    FakeGate gate;
    OverlayController::DialSettings settings{1.0, standardSections(), 300};
    QPointF pointer{700, 400};
    // Each screen is two rects: the first screen's second rect starts at y 30, below a top bar,
    // and the second screen's rects are equal.
    std::vector<DialPlacement::Screen> screens{
        {QRectF(0, 0, 1440, 900), QRectF(0, 30, 1440, 870)},
        {QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1080)}};
    Journal journal;
    FakeDialView* lastView = nullptr;
    std::unique_ptr<OverlayController> controller_;
};

// The fragment that presenting the dial writes to the journal.
const Journal opened{"refresh", "open", "vellaroOverlayDidShow"};
// The fragment that hiding writes.
const Journal closed{"timers stopped", "vellaroOverlayDidHide"};

TEST_F(OverlayControllerTest, TriggerSequences) {
    struct Case {
        const char* name;
        double holdMS;
        QString script;
        Journal expected;
        bool openAfter;
    };
    // With holdMS 300, a release at 300 ms is a tap and leaves the dial open, while 301 ms writes
    // "released". Steps with no "+" advance no time, so each release in "down up down up down"
    // comes 0 ms after its press.
    const Case cases[] = {
        {"tap leaves the dial open", 300, "down +200 up", opened, true},
        {"release exactly at the hold stays open", 300, "down +300 up", opened, true},
        {"hold longer than the gesture hold releases", 300, "down +301 up",
         opened + Journal{"released"}, true},
        {"hold 0 releases on any measurable hold", 0, "down +1 up", opened + Journal{"released"},
         true},
        {"press while open closes, its release is ignored", 300, "down +50 up down +900 up",
         opened + closed, false},
        {"the press after that opens again", 300, "down up down up down", opened + closed + opened,
         true},
        {"release without a press does nothing", 300, "up +500 up", {}, false},
    };
    // Resetting per case keeps an open dial or a pending press from carrying over into the next
    // script.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller_.reset();
        settings.gestureHoldMS = c.holdMS;
        EXPECT_EQ(run(c.script), c.expected);
        EXPECT_EQ(controller().isShown(), c.openAfter);
    }
}

// The hold runs from the trigger's press, not from the end of showing, and
// between the X server's own times of press and release when they are known.
TEST_F(OverlayControllerTest, HoldIsTimedFromThePressEvenWhenShowingIsSlow) {
    // With showCost 200, "down +130 up" takes 200 + 130 = 330 ms on the clock, which is over 300.
    // Server times take over when both events carry one. 1330 − 1000 = 330 releases, while 1200 −
    // 1000 = 200 does not, despite 800 ms on the clock. 4294967196 is 2^32 − 100, so up@230 lies
    // 330 ms later modulo 2^32. With a time on the press only, the clock's 200 + 50 = 250 ms does
    // not release.
    const struct {
        const char* name;
        QString script;
        bool released;
    } cases[] = {
        {"330 ms on the clock, 200 of them showing", "down +130 up", true},
        {"server times: 330 ms held", "down@1000 +100 up@1330", true},
        {"server times: 200 ms, however late they arrive", "down@1000 +600 up@1200", false},
        {"server clock wrapped", "down@4294967196 up@230", true},
        {"only the press has a time: the clock decides", "down@1000 +50 up", false},
    };
    showCost = std::chrono::milliseconds(200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller_.reset();
        const Journal journal = run(c.script);
        EXPECT_EQ(journal.contains("released"), c.released) << journal.join(", ").toStdString();
    }
}

// The last press reopens, and its release 100 ms later is under the 300 ms hold, so nothing is
// released.
TEST_F(OverlayControllerTest, HoldIsTimedOnTheMonotonicClockOfThePress) {
    // The release after a hold measures from the press that opened the dial,
    // not from a later press that closed it.
    EXPECT_EQ(run("down +10 up down up down +100 up"), opened + closed + opened);
}

TEST_F(OverlayControllerTest, SetupAssistantHoldsTheDialBack) {
    gate.holding = true;
    // The press is swallowed and the release has nothing to end, so the journal stays empty.
    EXPECT_EQ(run("down +500 up"), Journal{});
    EXPECT_EQ(gate.broughtForward, 1);
    EXPECT_FALSE(controller().isShown());
    gate.holding = false;
    EXPECT_EQ(run("down"), opened);
}

TEST_F(OverlayControllerTest, PlacementAroundThePointer) {
    struct Case {
        const char* name;
        double scale;
        QPointF pointer;
        QPointF centre;
    };
    // The centre is kept 150 × scale inside the screen's second rect. At 1.18 that is 177, and at
    // 0.85 it is 30 + 127.5 = 157.5. On the second screen, 3360 − 150 = 3210 and 1080 − 150 = 930.
    // A pointer off every screen falls back to the first one.
    const Case cases[] = {
        {"inside", 1.0, {700, 400}, {700, 400}},
        {"10 from the left edge, standard", 1.0, {10, 400}, {150, 400}},
        {"10 from the left edge, large", 1.18, {10, 400}, {177, 400}},
        {"small, under the top bar", 0.85, {600, 0}, {600, 157.5}},
        {"on the second screen", 1.0, {3350, 1070}, {3210, 930}},
        {"off every screen: the primary", 1.0, {-300, 400}, {150, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller_.reset();
        settings.scale = c.scale;
        pointer = c.pointer;
        controller().triggerDown();
        const QRect frame = controller().panel().geometry();
        // The panel's side is 480 × scale rounded: 1.18 gives 566.4, so 566.
        const int side = static_cast<int>(std::lround(480 * c.scale));
        EXPECT_EQ(frame.size(), QSize(side, side));
        EXPECT_NEAR(frame.x() + side / 2.0, c.centre.x(), 1.0);
        EXPECT_NEAR(frame.y() + side / 2.0, c.centre.y(), 1.0);
    }
}

TEST_F(OverlayControllerTest, NoScreenNoDial) {
    screens.clear();
    // With no screen to place it on, the press neither shows the dial nor journals anything.
    EXPECT_EQ(run("down"), Journal{});
    EXPECT_FALSE(controller().isShown());
}

TEST_F(OverlayControllerTest, DismissFromTheDialHidesOnce) {
    run("down");
    journal.clear();
    lastView->dismiss();
    controller().hide();
    // The view's dismiss hides once; the later hide finds nothing shown and only stops timers
    // again.
    EXPECT_EQ(journal, closed + Journal{"timers stopped"});
    EXPECT_FALSE(controller().isShown());
}

TEST_F(OverlayControllerTest, SettingsChangeReloadsOrRebuilds) {
    run("down");
    FakeDialView* first = lastView;

    journal.clear();
    controller().settingsDidChange(); // e.g. the theme changed
    // A change that keeps the scale keeps the same view and only reloads it.
    EXPECT_EQ(journal, (Journal{"hot key", "reload"}));
    EXPECT_TRUE(controller().isShown());
    EXPECT_EQ(lastView, first);

    journal.clear();
    settings.scale = 1.18;
    controller().settingsDidChange();
    // A new scale hides the open dial and builds a new view at 566.
    EXPECT_EQ(journal, Journal{"hot key"} + closed + Journal{"view 1.18 566"});
    EXPECT_FALSE(controller().isShown());
    EXPECT_EQ(controller().panel().size(), QSize(566, 566));
    EXPECT_EQ(controller().panel().content(), lastView->widget());

    journal.clear();
    settings.sections = {SectionKind::apps, SectionKind::sound};
    controller().settingsDidChange(); // hidden already: nothing posted
    // Already hidden, the rebuild writes no "vellaroOverlayDidHide".
    EXPECT_EQ(journal, (Journal{"hot key", "timers stopped", "view 1.18 566"}));
}

TEST_F(OverlayControllerTest, EachNewDialIsDrawnOnceAheadOfItsFirstOpening) {
    controller();
    EXPECT_TRUE(journal.isEmpty()) << "not during start-up itself";
    QCoreApplication::processEvents();
    // The warm-up is posted as an event, so it runs only once events are processed.
    EXPECT_EQ(journal, Journal{"warm up"});

    journal.clear();
    settings.scale = 1.18;
    controller().settingsDidChange();
    QCoreApplication::processEvents();
    EXPECT_EQ(journal, (Journal{"hot key", "timers stopped", "view 1.18 566", "warm up"}));

    // Opened before the warm-up ran: the opening draws for itself.
    settings.scale = 1.0;
    controller().settingsDidChange();
    run("down");
    journal.clear();
    QCoreApplication::processEvents();
    // The opening has already drawn the new view, so the posted warm-up writes nothing.
    EXPECT_TRUE(journal.isEmpty()) << journal.join(", ").toStdString();
}

TEST_F(OverlayControllerTest, LosingTheInputClosesUnlessTheContextMenuTookIt) {
    run("down");
    auto other = std::make_unique<QWidget>();
    journal.clear();
    lastView->contextMenuOpen_ = true;
    Q_EMIT controller().panel().focusLost();
    // While the view reports its context menu open, losing focus closes nothing.
    EXPECT_EQ(journal, Journal{});
    lastView->contextMenuOpen_ = false;
    Q_EMIT controller().panel().focusLost();
    EXPECT_EQ(journal, Journal{"focus lost"});
}

} // namespace
} // namespace vellaro
