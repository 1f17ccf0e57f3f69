/*
 * Drives MicrophonePermission against a fake authorization whose answer the test delivers by hand,
 * plus a pane opener that counts its calls. When authorized, perform runs the action at once.
 * Otherwise it opens the explainer window and holds the action until a granted prompt, or an
 * activation that finds access authorized, runs it once and closes the window. Leaving the window
 * drops the held action, and a second perform replaces both the window and the action.
 */
#include "app/shell/MicrophonePermission.h"
#include "app/shell/MicrophoneExplainerView.h"
#include "app/shell/MicrophonePermissionTestAccess.h"
#include "platform/audio/MicrophoneAuthorization.h"

#include "FakeSettingsPanes.h"
#include "app/shell/MicrophoneExplainerViewTestAccess.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

class FakeMicrophoneAuthorization final : public MicrophoneAuthorization {
public:
    int current = notDetermined;
    std::function<void(bool)> pendingAnswer;

    int status() const override { return current; }
    // The callback is stored, not called, so a test can check the state between the request and
    // the answer.
    void requestAccess(std::function<void(bool)> done) override { pendingAnswer = std::move(done); }

    void answer(bool granted) {
        // The status changes before the callback runs, so code reacting to the answer reads the
        // new status. Moving the callback out first leaves pendingAnswer empty, and lets a
        // callback that asks again store its own.
        current = granted ? authorized : denied;
        auto done = std::move(pendingAnswer);
        done(granted);
    }
};

class MicrophonePermissionTest : public ::testing::Test {
protected:
    // Each action appends its tag to `ran`, so a test sees which action ran and how many times.
    std::function<void()> countingAction(int tag) {
        return [this, tag] { ran.push_back(tag); };
    }
    // Valid only while a window is open; the main button is the window's default button.
    QString mainButton() const { return permission.window()->defaultButton()->text(); }

    FakeMicrophoneAuthorization authorization;
    test::FakeSettingsPanes panes;
    // Declared after the fakes it uses, so they are constructed before it and destroyed after it.
    MicrophonePermission permission{authorization, panes};
    std::vector<int> ran;
};

TEST_F(MicrophonePermissionTest, AuthorisedRunsAtOnce) {
    authorization.current = MicrophoneAuthorization::authorized;
    permission.perform(countingAction(1));
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(permission.window(), nullptr);
}

TEST_F(MicrophonePermissionTest, PromptGrantedRunsThePendingActionOnceAndCloses) {
    permission.perform(countingAction(1));
    ASSERT_NE(permission.window(), nullptr);
    EXPECT_EQ(permission.window()->windowTitle(), "Microphone Control");
    EXPECT_EQ(mainButton(), "Continue…");
    // Return presses the default Continue button, which only asks for access; the action waits for
    // the answer.
    QTest::keyClick(permission.window(), Qt::Key_Return);
    ASSERT_TRUE(authorization.pendingAnswer);
    EXPECT_TRUE(ran.empty());

    authorization.answer(true);
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(permission.window(), nullptr);
    EXPECT_FALSE(inside(permission).hasPendingAction());
    // The held action was cleared by the grant, so a later activation runs nothing a second time.
    permission.applicationDidBecomeActive();
    EXPECT_EQ(ran, std::vector<int>{1}); // once only
}

TEST_F(MicrophonePermissionTest, PromptRefusedShowsTheDeniedTextThenSettingsAndActivationFinish) {
    permission.perform(countingAction(1));
    permission.window()->defaultButton()->click();
    authorization.answer(false);
    // A refused prompt keeps the same window, switched to the denied text and an Open Settings
    // button, still holding the action.
    ASSERT_NE(permission.window(), nullptr);
    EXPECT_EQ(inside(*permission.window()).authorizationStatus(), MicrophoneAuthorization::denied);
    EXPECT_EQ(permission.window()->body()->text(),
              MicrophoneExplainerView::statusText(MicrophoneAuthorization::denied));
    EXPECT_EQ(mainButton(), "Open Settings");
    EXPECT_TRUE(inside(permission).hasPendingAction());

    // Open Settings opens the microphone pane but keeps both the window and the action; only an
    // activation with access authorized finishes them.
    permission.window()->defaultButton()->click();
    EXPECT_EQ(panes.microphoneOpened, 1);
    ASSERT_NE(permission.window(), nullptr); // stays up

    permission.applicationDidBecomeActive(); // still denied: nothing
    EXPECT_TRUE(ran.empty());
    authorization.current = MicrophoneAuthorization::authorized;
    permission.applicationDidBecomeActive();
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(permission.window(), nullptr);
}

TEST_F(MicrophonePermissionTest, NotNowAndCloseButtonDropTheAction) {
    struct Case {
        const char* name;
        std::function<void(MicrophoneExplainerView*)> leave;
    };
    const Case cases[] = {
        {"Escape presses Not Now", [](auto* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"title-bar close", [](auto* w) { w->close(); }},
    };
    // The fixture is shared across cases, so a leftover action from an earlier case would show up
    // in `ran` here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from denied opens the window without a prompt request.
        authorization.current = MicrophoneAuthorization::denied;
        permission.perform(countingAction(7));
        c.leave(permission.window());
        EXPECT_EQ(permission.window(), nullptr);
        EXPECT_FALSE(inside(permission).hasPendingAction());
        authorization.current = MicrophoneAuthorization::authorized;
        // Even though access is now authorized, nothing runs, because leaving the window dropped
        // the action.
        permission.applicationDidBecomeActive();
        EXPECT_TRUE(ran.empty());
    }
}

TEST_F(MicrophonePermissionTest, SecondRequestReplacesWindowAndAction) {
    authorization.current = MicrophoneAuthorization::restricted;
    permission.perform(countingAction(1));
    auto* first = permission.window();
    // A second perform while a window is open replaces it; on activation only tag 2 runs, not tag
    // 1.
    permission.perform(countingAction(2));
    EXPECT_NE(permission.window(), first);
    EXPECT_EQ(mainButton(), "Open Settings");
    authorization.current = MicrophoneAuthorization::authorized;
    permission.applicationDidBecomeActive();
    EXPECT_EQ(ran, std::vector<int>{2});
}

TEST_F(MicrophonePermissionTest, TextsByStatus) {
    const std::pair<int, const char*> buttons[] = {{0, "Continue…"},
                                                   {1, "Open Settings"},
                                                   {2, "Open Settings"},
                                                   {3, "Done"},
                                                   {9, "Open Settings"}};
    // Statuses without a title of their own fall back to Open Settings, as 9 does; statusText(42)
    // likewise gives the generic review text.
    for (const auto& [status, title] : buttons)
        EXPECT_EQ(MicrophoneExplainerView::continueTitle(status), title) << status;
    EXPECT_EQ(MicrophoneExplainerView::statusText(3), "Microphone control is enabled.");
    EXPECT_EQ(MicrophoneExplainerView::statusText(42),
              "Open Settings to review microphone access for Vellaro.");
}

} // namespace
} // namespace vellaro
