/*
 * Checks that, with GNOME's desktop schemas absent, Dark Mode and Do Not Disturb report the
 * problem instead of failing hard. Each test opens a LogCapture on the actions category before
 * acting, so only messages from that action are counted. The Do Not Disturb test puts a
 * notification server and an org.gnome.Shell object on a private session bus, then waits for the
 * setup callback because the toggle finishes asynchronously.
 */
#include "FakeSessionServices.h"
#include "model/LogCapture.h"
#include "platform/session/GSettings.h"
#include "platform/session/GSettingsTestAccess.h"
#include "platform/systemactions/DarkModeToggle.h"
#include "platform/systemactions/DoNotDisturbRunner.h"
#include "platform/systemactions/ToolLauncher.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

// A desktop without GNOME's schemas (the test runs with empty schema folders):
// GIO would stop the process on an unknown schema; the actions only log.
TEST(WithoutSchemasTest, DarkModeLogsAndCarriesOn) {
    // Guards the precondition: if the key existed, the test would not reach the missing-schema
    // path at all.
    ASSERT_FALSE(GSettingsTestAccess::hasKey("org.gnome.desktop.interface", "color-scheme"));
    test::LogCapture log("vellaro.actions");
    EXPECT_FALSE(DarkModeToggle::toggle());
    EXPECT_EQ(log.count("Dark Mode needs the desktop setting"), 1);
}

TEST(WithoutSchemasTest, GnomesDoNotDisturbAsksForSetup) {
    test::FakeServiceBus services(QStringLiteral("fake-notifications"));
    test::FakeNotificationServer server;
    server.name = QStringLiteral("gnome-shell");
    server.vendor = QStringLiteral("GNOME");
    // The notification server reports itself as gnome-shell from GNOME, and org.gnome.Shell is
    // served too; this is the GNOME setup under which a setup request is expected.
    ASSERT_TRUE(services.serve(QStringLiteral("org.freedesktop.Notifications"),
                               QStringLiteral("/org/freedesktop/Notifications"), &server));
    QObject shell;
    ASSERT_TRUE(services.serve(QStringLiteral("org.gnome.Shell"),
                               QStringLiteral("/org/gnome/Shell"), &shell));
    ToolLauncher launcher({});
    DoNotDisturbRunner runner(QDBusConnection::sessionBus(), launcher);
    int setupShown = 0;
    runner.setOnNeedsSetup([&] { ++setupShown; });
    test::LogCapture log("vellaro.actions");
    runner.toggle();
    // toggle() returns before the outcome is known, so this polls until the callback has run
    // exactly once; only then is the log count meaningful.
    ASSERT_TRUE(test::waitUntil([&] { return setupShown == 1; }));
    EXPECT_EQ(log.count("Could not switch Do Not Disturb"), 1);
}

} // namespace
} // namespace vellaro
