/*
 * Checks HotKeyCenter, MouseTriggerCenter and HintLine against FakeHotKeyGrabber,
 * FakeButtonGrabber and FakeTrust, which record each call to the grabber as a string and let a
 * test set the next status, refusal or grant. Each center is driven through its public calls
 * (register, apply, suspend, resume) and judged by the recorded calls, its reported state and, for
 * refusals, the line it logs. HintLine is a pure function of button, button state, key and status,
 * tested by table.
 */
#include "HotKeyCenterTestAccess.h"
#include "MouseTriggerCenterTestAccess.h"
#include "app/shell/HintLine.h"
#include "app/shell/HotKeyCenter.h"
#include "app/shell/MouseTriggerCenter.h"
#include "model/HotKeyText.h"
#include "platform/input/ButtonGrabber.h"
#include "platform/input/HotKeyGrabber.h"
#include "platform/windows/WindowAccessTrust.h"

#include "FakeGrabbers.h"
#include "model/LogCapture.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::FakeButtonGrabber;
using test::FakeHotKeyGrabber;
using test::FakeTrust;

TEST(HotKeyCenter, RegistersOnceAndKeepsTheOldKeyWhenRefused) {
    FakeHotKeyGrabber grabber;
    HotKeyCenter center(grabber);

    // The first registration reaches the grabber; repeating the same key and modifiers returns 0
    // without another grabber call.
    EXPECT_EQ(center.registerHotKey(49, 2048), 0);
    EXPECT_EQ(center.registerHotKey(49, 2048), 0); // same key: nothing to do
    EXPECT_EQ(grabber.calls, QStringList{"register 49/2048"});
    // The counter moves on each new successful key but neither on the repeat nor on the refusal
    // below: it reads 2 here and 3 at the end.
    EXPECT_EQ(inside(center).nextRegistrationId(), 2u);

    // A new key replaces the old one only once it holds.
    EXPECT_EQ(center.registerHotKey(40, 6400), 0);
    // The new key is registered before the old one is unregistered, so a refused new key leaves
    // the old one in place, as the next step shows.
    EXPECT_EQ(grabber.calls,
              (QStringList{"register 49/2048", "register 40/6400", "unregister 100"}));

    grabber.nextStatus = HotKeyGrabber::statusKeyTaken;
    grabber.calls.clear();
    // The refusal returns the grabber's status; 40/6400 stays registered and 49/2048 is not
    // recorded as held.
    EXPECT_EQ(center.registerHotKey(49, 2048), -9878);
    EXPECT_EQ(grabber.calls, QStringList{"register 49/2048"});
    EXPECT_TRUE(center.isRegistered(40, 6400));
    EXPECT_FALSE(center.isRegistered(49, 2048));
    EXPECT_EQ(inside(center).nextRegistrationId(), 3u);
}

// A failed registration is not remembered as done: the same key asked again goes to the grabber a
// second time and then holds.
TEST(HotKeyCenter, FailedFirstRegistrationIsTriedAgain) {
    FakeHotKeyGrabber grabber;
    HotKeyCenter center(grabber);
    grabber.nextStatus = HotKeyGrabber::statusKeyTaken;
    EXPECT_EQ(center.registerHotKey(49, 2048), -9878);
    grabber.nextStatus = HotKeyGrabber::statusOk;
    EXPECT_EQ(center.registerHotKey(49, 2048), 0);
    EXPECT_EQ(grabber.calls.size(), 2);
    EXPECT_TRUE(center.isRegistered(49, 2048));
}

TEST(HotKeyCenter, AKeyWithoutControlAltOrSuperIsNeverGrabbed) {
    // Only no modifier or Shift alone is refused without asking the grabber; Alt, Ctrl or Super,
    // even with Shift, is grabbed. HotKeyText::hasRequiredModifier agrees on each case.
    const std::pair<std::uint32_t, bool> cases[] = {
        {0, false},
        {carbonShiftKey, false},
        {carbonOptionKey, true},
        {carbonControlKey, true},
        {carbonCommandKey, true},
        {carbonShiftKey | carbonOptionKey, true},
    };
    for (const auto& [modifiers, grabbed] : cases) {
        SCOPED_TRACE(modifiers);
        test::FakeHotKeyGrabber grabber;
        HotKeyCenter center(grabber);
        const std::int32_t status = center.registerHotKey(0, modifiers);
        EXPECT_EQ(status == 0, grabbed);
        EXPECT_EQ(grabber.calls.isEmpty(), !grabbed);
        EXPECT_EQ(center.statusOf(0, modifiers), grabbed ? 0 : HotKeyCenter::statusNeedsModifier);
        EXPECT_EQ(HotKeyText::hasRequiredModifier(modifiers), grabbed);
    }
}

TEST(HotKeyCenter, PressAndReleaseReachTheCallbacks) {
    FakeHotKeyGrabber grabber;
    HotKeyCenter center(grabber);
    QStringList seen;
    // A press before any callback is set reaches nothing and is dropped; only the later press and
    // release are seen.
    grabber.press(1); // no callbacks yet: nothing
    center.onHotKeyDown = [&] { seen << "down"; };
    center.onHotKeyUp = [&] { seen << "up"; };
    grabber.press(1);
    grabber.release(1);
    EXPECT_EQ(seen, (QStringList{"down", "up"}));
}

TEST(HotKeyCenter, SuspendedKeyOpensNothingAndStaysRegistered) {
    FakeHotKeyGrabber grabber;
    HotKeyCenter center(grabber);
    ASSERT_EQ(center.registerHotKey(49, 2048), 0);
    int downs = 0;
    center.onHotKeyDown = [&] { ++downs; };
    grabber.calls.clear();
    // Suspending only mutes presses: the key stays registered, and neither suspend nor resume
    // calls the grabber.
    center.suspend();
    grabber.press(100);
    EXPECT_EQ(downs, 0);
    EXPECT_TRUE(center.isRegistered(49, 2048));
    center.resume();
    grabber.press(100);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(grabber.calls, QStringList{});
}

class MouseTriggerCenterTest : public ::testing::Test {
protected:
    FakeButtonGrabber grabber;
    FakeTrust trust;
    int configured = 2;
    // The configured button is read through the lambda at each apply, so a test changes it by
    // assigning configured; it starts at the middle button.
    MouseTriggerCenter center{grabber, trust, [this] { return configured; }};

    // Returns the calls so far and empties the list, so each step sees only its own calls.
    QStringList takeCalls() { return std::exchange(grabber.calls, {}); }
};

TEST_F(MouseTriggerCenterTest, ApplyFollowsTheButtonAndTheGrant) {
    struct Step {
        const char* name;
        int button;
        bool trusted;
        QStringList calls;
        std::optional<int> active;
        bool armed;
    };
    // The steps run in order on one center, so each starts from the previous one's state. After a
    // lost grant only "grab" follows, since nothing is held to ungrab; -1 means no button, and the
    // left button 1 is never grabbed.
    const Step steps[] = {
        {"middle button with the grant arms", 2, true, {"grab 2"}, 2, true},
        {"same button and grant: nothing", 2, true, {}, 2, true},
        {"another button rebuilds", 3, true, {"ungrab", "grab 3"}, 3, true},
        {"grant gone: configured but unarmed", 3, false, {"ungrab"}, 3, false},
        {"still no grant: nothing", 3, false, {}, 3, false},
        {"grant back arms", 3, true, {"grab 3"}, 3, true},
        {"no button removes the grab", -1, true, {"ungrab"}, std::nullopt, false},
        {"no button again: nothing", -1, true, {}, std::nullopt, false},
        {"left button never triggers", 1, true, {}, std::nullopt, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        configured = step.button;
        trust.trusted = step.trusted;
        center.apply();
        EXPECT_EQ(takeCalls(), step.calls);
        EXPECT_EQ(center.activeButton(), step.active);
        EXPECT_EQ(center.isArmed(), step.armed);
    }
}

TEST_F(MouseTriggerCenterTest, AChangedGrantReappliesOnceApplied) {
    trust.trusted = false;
    // A change before the first apply is ignored; after apply, each change of the grant applies
    // again, grabbing when it returns and ungrabbing when it goes.
    Q_EMIT trust.changed(); // before the first apply: the delegate has not wired it yet
    EXPECT_TRUE(takeCalls().isEmpty());
    center.apply();
    EXPECT_FALSE(center.isArmed());
    trust.trusted = true; // a window manager came up after us
    Q_EMIT trust.changed();
    EXPECT_EQ(takeCalls(), QStringList{"grab 2"});
    EXPECT_TRUE(center.isArmed());
    trust.trusted = false;
    Q_EMIT trust.changed();
    EXPECT_EQ(takeCalls(), QStringList{"ungrab"});
}

TEST_F(MouseTriggerCenterTest, RefusedGrabIsTriedAgainOnTheNextApply) {
    // A refused grab leaves the center unarmed and taken but keeps button 2 active, so the next
    // apply asks the grabber again.
    grabber.refusal = ButtonGrabber::GrabResult::buttonTaken;
    center.apply();
    EXPECT_FALSE(center.isArmed());
    EXPECT_TRUE(center.isTaken());
    EXPECT_EQ(center.activeButton(), 2);
    grabber.refusal = ButtonGrabber::GrabResult::grabbed;
    takeCalls();
    center.apply();
    EXPECT_EQ(takeCalls(), QStringList{"grab 2"});
    EXPECT_TRUE(center.isArmed());
    EXPECT_FALSE(center.isTaken());
}

TEST_F(MouseTriggerCenterTest, SaveWhileRecordingDoesNotRearmTheTrigger) {
    center.apply();
    // Applying while suspended regrabs the new button (ungrab, then grab 4) but leaves the grabber
    // suspended; only resume lifts it, on button 4.
    center.suspend();
    EXPECT_TRUE(inside(center).isSuspended());
    configured = 4; // the console saved a new button while recording
    takeCalls();
    center.apply();
    EXPECT_EQ(takeCalls(), (QStringList{"ungrab", "grab 4"}));
    EXPECT_TRUE(grabber.isSuspended()); // still let through
    center.resume();
    EXPECT_EQ(takeCalls(), QStringList{"resume"});
    EXPECT_FALSE(grabber.isSuspended());
    EXPECT_EQ(grabber.button(), 4);
}

TEST_F(MouseTriggerCenterTest, ResumeTellsWhetherTheButtonWasTaken) {
    center.apply();
    center.suspend();
    // resume reports the grabber's result; a refusal then leaves the center unarmed and taken
    // until an apply grabs again.
    grabber.refusal = ButtonGrabber::GrabResult::buttonTaken; // another program grabbed it
    EXPECT_EQ(center.resume(), ButtonGrabber::GrabResult::buttonTaken);
    EXPECT_FALSE(center.isArmed());
    EXPECT_TRUE(center.isTaken());
    grabber.refusal = ButtonGrabber::GrabResult::grabbed;
    takeCalls();
    center.apply(); // tried again
    EXPECT_EQ(takeCalls(), QStringList{"grab 2"});
    EXPECT_TRUE(center.isArmed());
    EXPECT_FALSE(center.isTaken());
    center.suspend();
    EXPECT_EQ(center.resume(), ButtonGrabber::GrabResult::grabbed);
}

TEST_F(MouseTriggerCenterTest, ButtonPressesReachTheCallbacks) {
    QStringList seen;
    center.onTriggerDown = [&] { seen << "down"; };
    center.onTriggerUp = [&] { seen << "up"; };
    // Presses reach the callbacks once the button is grabbed by apply.
    center.apply();
    grabber.press();
    grabber.release();
    EXPECT_EQ(seen, (QStringList{"down", "up"}));
}

TEST(MouseTriggerCenter, ButtonNames) {
    // Named with the X number a person's tools show; left and right never trigger.
    const std::pair<long long, const char*> cases[] = {{2, "Middle button (2)"},
                                                       {3, "Back button (8)"},
                                                       {4, "Forward button (9)"},
                                                       {5, "Button 10"},
                                                       {31, "Button 36"},
                                                       {0, ""},
                                                       {1, ""},
                                                       {-1, ""},
                                                       {32, ""},
                                                       {2147483647, ""},
                                                       {-2147483648LL, ""},
                                                       {9223372036854775807LL, ""}};
    // Indices 2 to 31 are named with the X button number: 2 stays 2, and from 3 on it is the index
    // plus 5 (3 gives 8, 4 gives 9, 31 gives 36). Any other value, including those past int range,
    // gives an empty string.
    for (const auto& [button, name] : cases)
        EXPECT_EQ(MouseTriggerCenter::buttonName(button), QString::fromUtf8(name)) << button;
}

// A refused trigger is logged as a sentence that says why; the hot key's
// line keeps its status for whoever searches logs by it.
TEST(TriggerCenters, RefusalsAreLoggedInWords) {
    struct Row {
        const char* what;
        std::uint32_t modifiers;
        std::int32_t status;
        const char* line;
    };
    // Key 49 is Space and 6144 is Ctrl+Alt, as in the hint cases below; with 0 modifiers the key
    // alone is named. Each line carries the numeric status before the sentence.
    const Row rows[] = {
        {"taken", 6144, HotKeyGrabber::statusKeyTaken,
         "Could not register hot key (status -9878): Ctrl+Alt+Space is taken by another app."},
        {"unavailable", 6144, HotKeyGrabber::statusUnavailable,
         "Could not register hot key (status -9868): Ctrl+Alt+Space could not be grabbed on this "
         "display."},
        {"no modifier", 0, HotKeyCenter::statusNeedsModifier,
         "Could not register hot key (status -50): Space is not usable: a hot key needs Ctrl, "
         "Alt or Super."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FakeHotKeyGrabber grabber;
        grabber.nextStatus = row.status;
        HotKeyCenter center(grabber);
        // Captures the hot key category for this row only; the row expects exactly one line.
        test::LogCapture log("vellaro.hotkey");
        EXPECT_EQ(center.registerHotKey(49, row.modifiers), row.status);
        EXPECT_EQ(log.lines(), QStringList{row.line});
    }

    FakeButtonGrabber buttons;
    buttons.refusal = ButtonGrabber::GrabResult::buttonTaken;
    FakeTrust trust;
    // Button 4 is the Forward button (9); the check looks for the line among any others logged.
    MouseTriggerCenter mouse(buttons, trust, [] { return 4; });
    test::LogCapture log("vellaro.mousetrigger");
    mouse.apply();
    EXPECT_TRUE(
        log.lines().contains("Could not grab the Forward button (9): it is taken by another app."))
        << log.lines().join('\n').toStdString();
}

// Only the triggers that work are offered; a refused one follows with why.
TEST(HintLine, OffersOnlyTheTriggersThatWork) {
    // 6400 is 6144 plus 256, so it reads as Ctrl+Alt+Super.
    constexpr std::uint32_t ctrlAlt = 6144, alt = 2048, super = 256;
    using Button = HintLine::Button;
    struct Case {
        int button;
        Button state;
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        std::int32_t status;
        const char* expected;
    };
    // A working button and a key with status 0 are both offered after "Open:"; a refused key or
    // taken button moves to a reason after "·", and with nothing working there is no "Open:" at
    // all. An unheld button, -1 or the left button is left out; key codes 127, 0 and 40 read as
    // "Key 127", A and K.
    const Case cases[] = {
        {4, Button::works, 49, ctrlAlt, 0, "Open: Forward button (9) or Ctrl+Alt+Space"},
        {2, Button::works, 49, alt, 0, "Open: Middle button (2) or Alt+Space"},
        {-1, Button::unheld, 49, ctrlAlt, 0, "Open: Ctrl+Alt+Space"},
        {1, Button::unheld, 49, ctrlAlt, 0, "Open: Ctrl+Alt+Space"},
        {2, Button::works, 40, 6400, 0, "Open: Middle button (2) or Ctrl+Alt+Super+K"},
        {3, Button::works, 49, super, 0, "Open: Back button (8) or Super+Space"},
        {2, Button::works, 49, alt, -9878,
         "Open: Middle button (2) · Alt+Space is taken by another app"},
        {-1, Button::unheld, 49, alt, -9878, "Alt+Space is taken by another app"},
        {2, Button::works, 127, alt, -9879,
         "Open: Middle button (2) · Alt+Key 127 does not exist on this keyboard"},
        {2, Button::works, 0, 0, HotKeyCenter::statusNeedsModifier,
         "Open: Middle button (2) · A is not usable: a hot key needs Ctrl, Alt or Super"},
        // The button another program holds, or one not held yet (no window
        // access), is not offered.
        {4, Button::taken, 49, ctrlAlt, 0,
         "Open: Ctrl+Alt+Space · Forward button (9) is taken by another app"},
        {4, Button::unheld, 49, ctrlAlt, 0, "Open: Ctrl+Alt+Space"},
        {4, Button::taken, 49, ctrlAlt, -9878,
         "Ctrl+Alt+Space is taken by another app · Forward button (9) is taken by another app"},
        // No X connection (Qt on Wayland) or another refusal of the server:
        // nothing says another program holds it.
        {4, Button::works, 49, ctrlAlt, HotKeyGrabber::statusUnavailable,
         "Open: Forward button (9) · Ctrl+Alt+Space could not be grabbed on this display"},
        {-1, Button::unheld, 49, ctrlAlt, -1,
         "Ctrl+Alt+Space could not be grabbed on this display"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HintLine::text(c.button, c.state, c.keyCode, c.modifiers, c.status),
                  QString::fromUtf8(c.expected))
            << c.expected;
    }
}

} // namespace
} // namespace vellaro
