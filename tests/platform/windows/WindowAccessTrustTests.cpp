#include "platform/windows/X11WindowAccessTrust.h"
#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Properties.h"
#include "support/ManualScheduler.h"
#include "support/PrivateXSession.h"
#include "support/WaitUntil.h"
#include "support/XcbTestClient.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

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

// Either root property the answer rests on, rewritten with the same value: the
// answer is asked again after the delay and, unchanged, not announced.
TEST(X11WindowAccessTrustTest, ARewrittenPropertyIsAskedAgainWithoutAChange) {
    if (!onX11())
        GTEST_SKIP() << "needs the session's X server";
    for (const char* property : {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED"}) {
        SCOPED_TRACE(property);
        test::ManualScheduler scheduler;
        X11WindowAccessTrust trust(scheduler);
        ASSERT_TRUE(trust.isTrusted());
        QSignalSpy changed(&trust, &WindowAccessTrust::changed);

        test::XcbTestClient client;
        ASSERT_TRUE(client.rewriteRootProperty(property));

        ASSERT_TRUE(test::waitUntil([&] { return scheduler.pendingCount() == 1; }));
        scheduler.advance(X11WindowAccessTrust::recheckDelay - std::chrono::milliseconds(1));
        EXPECT_EQ(scheduler.pendingCount(), 1u) << "not before the delay";
        scheduler.advance(std::chrono::milliseconds(1));
        EXPECT_EQ(scheduler.pendingCount(), 0u);
        EXPECT_EQ(changed.count(), 0);
        EXPECT_TRUE(trust.isTrusted());
    }
}

// The sequence number of a request sent now: two marks one apart mean nothing
// else went out between them.
unsigned sequenceMark(xcb_connection_t* connection) {
    const unsigned sequence = xcb_get_input_focus(connection).sequence;
    xcb_discard_reply(connection, sequence);
    return sequence;
}

// Once watching, a question is answered without a round trip; a window
// manager that stops listing _NET_CLIENT_LIST is still noticed, and asked
// about afresh until the change has been looked at.
TEST(X11WindowAccessTrustTest, AnswersFromTheWatchAndStillHearsTheWindowManagerChange) {
    if (!onX11())
        GTEST_SKIP() << "needs the session's X server";
    test::ManualScheduler scheduler;
    X11WindowAccessTrust trust(scheduler);
    ASSERT_TRUE(trust.isTrusted());
    QSignalSpy changed(&trust, &WindowAccessTrust::changed);

    xcb_connection_t* qt = X11Connection::qt().get();
    const unsigned before = sequenceMark(qt);
    for (int question = 0; question < 3; ++question)
        EXPECT_TRUE(trust.isTrusted());
    EXPECT_EQ(sequenceMark(qt) - before, 1u) << "answered from the watch";

    test::XcbTestClient client;
    xcb_connection_t* c = client.connection();
    const auto atoms = client.x11().atoms().atoms({"_NET_SUPPORTED", "_NET_ACTIVE_WINDOW"});
    const auto setSupported = [&](const std::vector<std::uint32_t>& listed) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, client.root(), atoms[0], XCB_ATOM_ATOM, 32,
                            std::uint32_t(listed.size()), listed.data());
        client.sync();
    };
    const std::vector<std::uint32_t> supported =
        propertyCardinals(propertyReply(c, askProperty(c, client.root(), atoms[0], XCB_ATOM_ATOM)));
    ASSERT_FALSE(supported.empty());

    setSupported({atoms[1]});
    ASSERT_TRUE(test::waitUntil([&] { return scheduler.pendingCount() == 1; }));
    EXPECT_FALSE(trust.isTrusted()) << "asked afresh while the change waits";
    scheduler.advance(X11WindowAccessTrust::recheckDelay);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(trust.isTrusted());

    setSupported(supported);
    ASSERT_TRUE(test::waitUntil([&] { return scheduler.pendingCount() == 1; }));
    scheduler.advance(X11WindowAccessTrust::recheckDelay);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(trust.isTrusted());
}

} // namespace
} // namespace vellaro
