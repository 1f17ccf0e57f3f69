/*
 * Tests AccessibilityPermission's explainer window through key presses and clicks. It uses a trust
 * callback the test flips, fake settings panes that count what was opened, and a scheduler
 * advanced by hand. look() takes one snapshot of the cancel text, the default button text, the
 * status text and the link button, with hidden parts recorded as empty or false, so each step is
 * checked in one comparison. The tests walk from request to granted through a poll, check that
 * closing keeps the window while "Not Now" discards it, and show an already-trusted start going
 * straight to the granted state.
 */
#include "app/shell/AccessibilityPermission.h"
#include "app/shell/AccessibilityExplainerView.h"

#include "FakeSettingsPanes.h"
#include "app/shell/AccessibilityExplainerViewTestAccess.h"
#include "support/ManualScheduler.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

class AccessibilityPermissionTest : public ::testing::Test {
protected:
    // Hidden parts are stored as empty or false, so visibility is part of what a snapshot
    // compares.
    struct Look {
        QString cancel;
        QString primary; // empty when hidden
        QString status;  // empty when hidden
        bool link;
    };

    Look look() const {
        auto* w = permission.window();
        return {w->cancelButton()->text(),
                w->defaultButton()->isVisible() ? w->defaultButton()->text() : QString(),
                w->status()->isVisible() ? w->status()->text() : QString(),
                w->linkButton()->isVisible()};
    }
    static void expectLook(const Look& actual, const Look& expected) {
        EXPECT_EQ(actual.cancel, expected.cancel);
        EXPECT_EQ(actual.primary, expected.primary);
        EXPECT_EQ(actual.status, expected.status);
        EXPECT_EQ(actual.link, expected.link);
    }

    // Read through the lambda on each poll, so setting it stands in for the grant arriving.
    bool trusted = false;
    test::ManualScheduler scheduler;
    test::FakeSettingsPanes panes;
    // Declared after scheduler and panes, which the constructor uses. Members are built in
    // declaration order, so both already exist when it runs.
    AccessibilityPermission permission{[this] { return trusted; }, panes, scheduler};
};

const QString notNow = QStringLiteral("Not Now");
const QString cont = QStringLiteral("Continue…");
const QString openSettings = QStringLiteral("Open Settings");
const QString hint = QStringLiteral("If your desktop did not open Settings, use the button below.");

TEST_F(AccessibilityPermissionTest, ExplainerWalksFromRequestToGranted) {
    permission.showExplainer();
    auto* window = permission.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Window Access");
    expectLook(look(), {notNow, cont, {}, false});

    // Return activates the default button.
    QTest::keyClick(window, Qt::Key_Return); // presses "Continue…"
    EXPECT_TRUE(inside(*window).requested());
    expectLook(look(), {notNow, openSettings, hint, true});
    // Continuing records the request but does not open the settings pane.
    EXPECT_EQ(panes.windowAccessOpened, 0);

    QTest::keyClick(window, Qt::Key_Return); // now "Open Settings"
    EXPECT_EQ(panes.windowAccessOpened, 1);
    window->linkButton()->click();
    EXPECT_EQ(panes.revealed, 1);

    // Showing again brings the same window back, still requested.
    permission.showExplainer();
    EXPECT_EQ(permission.window(), window);
    EXPECT_TRUE(inside(*window).requested());

    // The grant arrives: the next poll tick shows it.
    trusted = true;
    // One millisecond short of pollInterval nothing changes, even though trusted is already true;
    // the next millisecond reaches the poll.
    scheduler.advance(AccessibilityExplainerView::pollInterval - std::chrono::milliseconds(1));
    expectLook(look(), {notNow, openSettings, hint, true});
    scheduler.advance(std::chrono::milliseconds(1));
    expectLook(look(), {"Done", {}, "✓ Window access is on.", false});

    // Escape activates the cancel button, which now reads "Done", and the permission lets the
    // window go.
    QTest::keyClick(window, Qt::Key_Escape); // "Done"
    EXPECT_EQ(permission.window(), nullptr);
}

TEST_F(AccessibilityPermissionTest, CloseButtonKeepsTheWindowAndNotNowDropsIt) {
    permission.showExplainer();
    auto* window = permission.window();
    window->defaultButton()->click();
    // Closing only hides the window; permission keeps the same pointer, and its requested state is
    // kept too.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(permission.window(), window);

    permission.showExplainer();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(inside(*window).requested());

    // Escape here presses "Not Now", so the next showExplainer builds a new window that has not
    // been requested.
    QTest::keyClick(window, Qt::Key_Escape); // "Not Now"
    EXPECT_EQ(permission.window(), nullptr);
    permission.showExplainer();
    ASSERT_NE(permission.window(), nullptr);
    EXPECT_FALSE(inside(*permission.window()).requested());
}

TEST_F(AccessibilityPermissionTest, TrustedFromTheStartShowsTheGrantedState) {
    trusted = true;
    // Already trusted, so requesting opens no settings pane.
    permission.request(); // no prompt, nothing opened
    EXPECT_EQ(panes.windowAccessOpened, 0);
    permission.showExplainer();
    expectLook(look(), {"Done", {}, "✓ Window access is on.", false});
}

} // namespace
} // namespace vellaro
