/*
 * Drives an XcbButtonGrabber against a live X session and checks which client each mouse button
 * reaches. Two XcbTestClient connections play different roles. The user synthesizes button presses
 * and moves the pointer. The other stands for a second program, whose window under the pointer
 * records every button it receives. The grabber's press and release handlers only count into the
 * fixture. Each test grabs a button, clicks as the user, pumps the event loop until releases
 * arrive, and compares the counts with what the other window took.
 */
#include "EventPump.h"
#include "support/XcbTestClient.h"

#include "platform/input/XcbButtonGrabber.h"
#include "platform/x11/X11Connection.h"

#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace vellaro {
namespace {

using test::pumpUntil;
using test::XcbTestClient;
using Result = ButtonGrabber::GrabResult;

// Another program's window under the pointer, away from other tests' windows.
constexpr int kProbeX = 900;
constexpr int kProbeY = 500;

class XcbButtonGrabberTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test runs its X calls without Qt's X
        // connection.
        ASSERT_NE(X11Connection::qt().get(), nullptr) << "needs the X session";
        // Handlers are set before any grab, so a press arriving right after a grab is already
        // counted.
        grabber_.setHandlers([this] { ++presses_; }, [this] { ++releases_; });
        // The window spans 900..1100 by 500..700, and the pointer goes to its centre at 1000,600,
        // so every button the grabber does not take lands in this window.
        other_.createButtonWindow(kProbeX, kProbeY, 200, 200);
        user_.movePointer(kProbeX + 100, kProbeY + 100);
    }

    void click(int xButton) {
        user_.button(xButton, true);
        user_.button(xButton, false);
    }

    // A click ends with its release, so waiting on releases covers the whole click; presses are
    // checked separately afterwards.
    bool waitForReleases(int count) {
        return pumpUntil([&] { return releases_ >= count; });
    }

    XcbTestClient user_;
    XcbTestClient other_;
    XcbButtonGrabber grabber_;
    int presses_ = 0;
    int releases_ = 0;
};

TEST_F(XcbButtonGrabberTest, GrabbedButtonReachesOnlyUs) {
    ASSERT_EQ(grabber_.grab(3), Result::grabbed); // X button 8
    EXPECT_EQ(grabber_.button(), 3);
    click(8);
    ASSERT_TRUE(waitForReleases(1));
    EXPECT_EQ(presses_, 1);
    // The grab took both the press and the release, so the other program saw neither.
    EXPECT_EQ(other_.takeButtonEvents(), std::vector<int>{});

    // The wheel is never the trigger: it passes to the window, and the
    // click after it shows nothing of it reached us.
    click(4);
    // Buttons 4 and 5 are the wheel; each click gives the window a press and a release, hence 4,
    // 4, 5, 5 below.
    click(5);
    click(8);
    ASSERT_TRUE(waitForReleases(2));
    // Only two presses after three wheel-and-trigger clicks proves the wheel clicks were not
    // counted.
    EXPECT_EQ(presses_, 2);
    EXPECT_EQ(other_.takeButtonEvents(), (std::vector{4, 4, 5, 5}));

    grabber_.ungrab();
    // After ungrab no button is configured, and X button 8 falls through to the window again.
    EXPECT_EQ(grabber_.button(), std::nullopt);
    click(8);
    EXPECT_EQ(other_.takeButtonEvents(), (std::vector{8, 8}));
}

TEST_F(XcbButtonGrabberTest, SuspendLetsTheButtonThroughAndResumeTakesTheNewOne) {
    ASSERT_EQ(grabber_.grab(2), Result::grabbed);
    // Suspending releases the X grab but keeps the configured button.
    grabber_.suspend();
    EXPECT_TRUE(grabber_.isSuspended());
    click(2);
    EXPECT_EQ(other_.takeButtonEvents(), (std::vector{2, 2}));

    // A settings save while suspended records the button without taking it.
    EXPECT_EQ(grabber_.grab(4), Result::pending);
    // While suspended, grab only records the new button: button() already reports 4, yet X button
    // 9 still reaches the other window.
    EXPECT_EQ(grabber_.button(), 4);
    click(9);
    EXPECT_EQ(other_.takeButtonEvents(), (std::vector{9, 9}));

    // Resume takes the pending button 4 rather than the old 2, so X button 2 passes through and
    // only X button 9 is counted.
    EXPECT_EQ(grabber_.resume(), Result::grabbed);
    EXPECT_FALSE(grabber_.isSuspended());
    click(2);
    click(9);
    ASSERT_TRUE(waitForReleases(1));
    EXPECT_EQ(presses_, 1);
    EXPECT_EQ(other_.takeButtonEvents(), (std::vector{2, 2}));
}

TEST_F(XcbButtonGrabberTest, ButtonHeldByAnotherClientIsRefused) {
    // The other client holds X button 10 with no modifiers, which is what grab(5) asks for.
    ASSERT_TRUE(other_.grabButton(10, 0));
    EXPECT_EQ(grabber_.grab(5), Result::buttonTaken);
    EXPECT_EQ(grabber_.button(), std::nullopt);
    // Nothing is left configured: resuming takes nothing.
    grabber_.suspend();
    // A refused grab leaves nothing configured, so resuming has no button to take; a later grab
    // still works.
    EXPECT_EQ(grabber_.resume(), Result::invalidButton);
    EXPECT_EQ(grabber_.grab(3), Result::grabbed);
}

TEST_F(XcbButtonGrabberTest, ButtonsOutsideTheTriggerRangeAreRefused) {
    ASSERT_EQ(grabber_.grab(3), Result::grabbed);
    // Values on both sides of the accepted range: -1, 0 and 1 below it, 32 above, while 3 was
    // accepted just before.
    for (const int cg : {-1, 0, 1, 32})
        EXPECT_EQ(grabber_.grab(cg), Result::invalidButton) << cg;
    // The refused grab replaced the old one.
    click(8);
    EXPECT_EQ(other_.takeButtonEvents(), (std::vector{8, 8}));
}

// A window of ours holding the pointer, as the open dial does.
class PointerGrabbingWindow : public QWidget {
public:
    // Bypassing the window manager keeps the window at exactly 950,550, inside the other window
    // and under the pointer at 1000,600.
    PointerGrabbingWindow() {
        setWindowFlag(Qt::X11BypassWindowManagerHint);
        setGeometry(kProbeX + 50, kProbeY + 50, 100, 100);
        show();
    }
    // Counts presses and releases alike; any count above zero means the trigger leaked to the
    // widget.
    int mouseEvents = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++mouseEvents; }
    void mouseReleaseEvent(QMouseEvent*) override { ++mouseEvents; }
};

TEST_F(XcbButtonGrabberTest, ButtonArrivesThroughOurOwnPointerGrab) {
    ASSERT_EQ(grabber_.grab(4), Result::grabbed); // X button 9
    PointerGrabbingWindow window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // An active pointer grab of our own would normally receive every button; the check confirms
    // the server sees it before clicking.
    window.grabMouse();
    ASSERT_TRUE(user_.isPointerGrabbedElsewhere());

    click(9);
    ASSERT_TRUE(waitForReleases(1));
    window.releaseMouse();
    EXPECT_EQ(presses_, 1);
    EXPECT_EQ(window.mouseEvents, 0) << "the window saw the trigger button";
    EXPECT_EQ(other_.takeButtonEvents(), std::vector<int>{});
}

} // namespace
} // namespace vellaro
