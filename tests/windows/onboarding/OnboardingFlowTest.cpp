/*
 * Tests how onboarding picks its page and keeps it. OnboardingProgress::resumeStep is checked
 * against a table of the three stored flags plus trust. The window controller is checked for the
 * step it opens on, whether it holds the dial back, how show(true) restarts, and whether a closed
 * window is deleted without writing to defaults.
 */
#include "OnboardingFixture.h"

#include "windows/onboarding/OnboardingProgress.h"
#include "windows/onboarding/OnboardingRootView.h"
#include "windows/onboarding/OnboardingWindowController.h"

#include <QTest>

using namespace vellaro;
using namespace vellaro::test;

namespace {

// In these rows: without begun the step is welcome. With begun and trust, rehearsed picks ready
// over hotkey. Without trust the step is grant unless the grant was deferred, and then rehearsed
// decides.
TEST(OnboardingResume, PicksThePageFromTheFlagsAndTrust) {
    struct Case {
        OnboardingProgress progress;
        bool trusted;
        OnboardingStep expected;
    };
    // Brace order is begun, grantDeferred, rehearsed, then trust.
    const Case cases[] = {
        {{false, false, false}, false, OnboardingStep::welcome},
        {{false, true, true}, true, OnboardingStep::welcome},
        {{true, false, false}, true, OnboardingStep::hotkey},
        {{true, true, true}, false, OnboardingStep::ready},
        {{true, true, false}, false, OnboardingStep::hotkey},
        {{true, false, false}, false, OnboardingStep::grant},
        {{true, false, true}, false, OnboardingStep::grant},
        {{true, false, true}, true, OnboardingStep::ready},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.progress.resumeStep(c.trusted), c.expected)
            << c.progress.begun << c.progress.grantDeferred << c.progress.rehearsed << c.trusted;
}

struct ControllerTest : OnboardingFixture {
    OnboardingWindowController controller{
        services, ConsoleWindowFrame::Services{settings, appearance, defaults}};
};

TEST_F(ControllerTest, FirstLaunchHoldsTheDialUntilTheRehearsal) {
    controller.show(false);
    ASSERT_TRUE(controller.window());
    EXPECT_EQ(controller.rootView()->step(), OnboardingStep::welcome);
    // The welcome page holds the dial back while the window is open; hiding the window releases
    // it.
    EXPECT_TRUE(controller.holdsBackDial());
    controller.window()->hide();
    EXPECT_FALSE(controller.holdsBackDial());
}

TEST_F(ControllerTest, StartingAtTheRehearsalLetsTheDialOpen) {
    defaults.setValue(OnboardingProgress::begunKey, true);
    // Begun and trusted but not rehearsed resumes at the hotkey step, where the dial must be free
    // to open.
    trust.trusted = true;
    controller.show(false);
    EXPECT_EQ(controller.rootView()->step(), OnboardingStep::hotkey);
    EXPECT_FALSE(controller.holdsBackDial());
}

TEST_F(ControllerTest, RestartForgetsTheDeferralAndKeepsAnOpenWindowOnItsPage) {
    defaults.setValue(OnboardingProgress::begunKey, true);
    defaults.setValue(OnboardingProgress::grantDeferredKey, true);
    controller.show(false);
    ConsoleWindowFrame* first = controller.window();
    EXPECT_EQ(controller.rootView()->step(), OnboardingStep::hotkey);
    // show(true) removes the deferral, yet the open window and its page stay.
    controller.show(true);
    EXPECT_EQ(controller.window(), first);
    EXPECT_EQ(controller.rootView()->step(), OnboardingStep::hotkey);
    EXPECT_FALSE(defaults.contains(OnboardingProgress::grantDeferredKey));
}

TEST_F(ControllerTest, AClosedWindowIsGoneAndTheNextShowStartsAfresh) {
    defaults.setValue(OnboardingProgress::begunKey, true);
    // Snapshot taken after the save has settled and before any show.
    const QByteArray before = defaultsFile();
    controller.show(false);
    EXPECT_EQ(controller.rootView()->step(), OnboardingStep::grant);
    controller.window()->move(controller.window()->pos() + QPoint(30, 20));
    controller.window()->close();
    EXPECT_EQ(defaultsFile(), before) << "centred at every show, so no frame is kept";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the deferred delete the controller's pointer is cleared and the dial is no longer
    // held.
    EXPECT_FALSE(controller.window());
    EXPECT_FALSE(controller.holdsBackDial());
    controller.show(true);
    // Although begun is still stored, the restart opens welcome, and completion stays unset.
    EXPECT_EQ(controller.rootView()->step(), OnboardingStep::welcome);
    EXPECT_FALSE(flag(OnboardingProgress::completedKey));
}

} // namespace
