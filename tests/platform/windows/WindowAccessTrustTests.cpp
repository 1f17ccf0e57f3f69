#include "platform/windows/X11WindowAccessTrust.h"
#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Connection.h"
#include "support/ManualScheduler.h"
#include "support/PrivateXSession.h"
#include "support/WaitUntil.h"
#include "support/XcbTestClient.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cstdlib>

namespace vellaro {
namespace {

bool onX11() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// Under the test session (X server with openbox) window access is granted;
// without an X display (offscreen) it never is.
TEST(X11WindowAccessTrustTest, TrustedOnlyWithAnEwmhWindowManager) {
    test::ManualScheduler scheduler;
    X11WindowAccessTrust trust(scheduler);
    const bool x11 = onX11();
    EXPECT_EQ(trust.isTrusted(), x11);
    EXPECT_EQ(trust.isTrusted(), x11) << "asked again";
}

TEST(X11WindowAccessTrustTest, TrustedOnAConnectionOfItsOwn) {
    if (!onX11())
        GTEST_SKIP() << "needs the session's X server";
    test::XcbTestClient client;
    test::ManualScheduler scheduler;
    X11WindowAccessTrust trust(scheduler, client.x11());
    EXPECT_TRUE(trust.isTrusted());
}

// Each screen has its own root: a window manager answering on screen 1 alone
// trusts a connection to screen 1 and not one to screen 0.
TEST(X11WindowAccessTrustTest, AsksTheRootOfItsConnectionsOwnScreen) {
    if (!onX11())
        GTEST_SKIP() << "runs with the session's tests";
    test::PrivateXSession session;
    ASSERT_TRUE(session.start(2));
    const X11Connection first = X11Connection::open((session.display() + ".0").toLocal8Bit());
    const X11Connection second = X11Connection::open((session.display() + ".1").toLocal8Bit());
    ASSERT_TRUE(first.isValid() && second.isValid());
    ASSERT_EQ(second.screenNumber(), 1);
    ASSERT_NE(first.root(), second.root());

    // What an EWMH window manager leaves on its screen's root.
    xcb_connection_t* c = second.get();
    const auto atoms =
        second.atoms().atoms({"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_CLIENT_LIST"});
    const xcb_window_t check = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, check, second.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    for (const xcb_window_t window : {second.root(), check})
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms[0], XCB_ATOM_WINDOW, 32, 1,
                            &check);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, second.root(), atoms[1], XCB_ATOM_ATOM, 32, 1,
                        &atoms[2]);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    test::ManualScheduler scheduler;
    EXPECT_TRUE(X11WindowAccessTrust(scheduler, second).isTrusted());
    EXPECT_FALSE(X11WindowAccessTrust(scheduler, first).isTrusted());
}

// The window manager's check property rewritten with the same window: the
// answer is asked again after the delay and, unchanged, not announced.
TEST(X11WindowAccessTrustTest, ARewrittenCheckIsAskedAgainWithoutAChange) {
    if (!onX11())
        GTEST_SKIP() << "needs the session's X server";
    test::ManualScheduler scheduler;
    X11WindowAccessTrust trust(scheduler);
    ASSERT_TRUE(trust.isTrusted());
    QSignalSpy changed(&trust, &WindowAccessTrust::changed);

    test::XcbTestClient client;
    ASSERT_TRUE(client.rewriteRootProperty("_NET_SUPPORTING_WM_CHECK"));

    ASSERT_TRUE(test::waitUntil([&] { return scheduler.pendingCount() == 1; }));
    scheduler.advance(X11WindowAccessTrust::recheckDelay - std::chrono::milliseconds(1));
    EXPECT_EQ(scheduler.pendingCount(), 1u) << "not before the delay";
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(trust.isTrusted());
}

} // namespace
} // namespace vellaro
