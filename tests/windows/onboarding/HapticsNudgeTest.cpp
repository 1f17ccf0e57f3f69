/*
 * Tests the one-time haptics nudge. The fixture builds real settings, defaults and the haptics
 * client over a temporary folder that holds a fake HID device tree and a plug-in folder. It hands
 * them to HapticsNudge through its Services bundle, whose three lambdas read the device tree,
 * check the plug-in folder and count console openings. The table test resets that state each
 * round, calls showIfNeeded and runs the manual scheduler until no time-out is pending or a panel
 * exists. It then checks whether the loopback plug-in was asked, whether the panel showed and
 * whether the shown flag was written. The second test drives the panel's lifetime by advancing the
 * scheduler and flushing deferred deletes.
 */
#include "windows/onboarding/HapticsNudge.h"
#include "model/SettingsStore.h"
#include "platform/haptics/MouseHapticsClient.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/session/Notifications.h"
#include "support/ManualScheduler.h"
#include "support/TestCertificates.h"
#include "support/TlsTestServers.h"
#include "support/WaitUntil.h"
#include "support/WriteTextFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vellaro;
using namespace vellaro::test;

namespace {

// Real settings and defaults in a temporary folder, a HID device tree and
// plug-in folder there, and the real haptics client against a loopback
// stand-in for the plug-in (or a closed port).
struct NudgeTest : ::testing::Test {
    void SetUp() override {
        // A certificate load error would make every probe fail for the wrong reason, so the test
        // stops here and prints the error text.
        ASSERT_TRUE(certificates.error().isEmpty()) << certificates.error().toStdString();
    }

    // Each call writes the same fixed device path, so a second call overwrites the first. Across
    // the table only the HID_NAME value differs, and that alone decides whether the mouse counts.
    void attachMouse(const char* name) {
        ASSERT_TRUE(
            writeTextFile(QDir(hidRoot).filePath("0003:046D:B034.0001/uevent"),
                          QByteArray("HID_ID=0003:0000046D:0000B034\nHID_NAME=") + name + "\n"));
    }

    // The lambdas capture this, so the returned Services must not outlive the fixture. The device
    // check builds a fresh HidDevices on each call, so files written before showIfNeeded are seen.
    HapticsNudge::Services services(MouseHapticsClient& haptics) {
        return {defaults,
                settings,
                scheduler,
                haptics,
                [this] { return MouseHapticsClient::isMXMasterConnected(HidDevices(hidRoot)); },
                [this] { return MouseHapticsClient::isPluginFolderPresent(dataHome); },
                [this] { ++consoleOpened; }};
    }

    const TestCertificates& certificates = pluginCertificates();
    QTemporaryDir folder;
    Notifications hub;
    // Declared after folder, so folder.path() is valid when the store and defaults are built, and
    // both write only inside the temporary folder.
    SettingsStore settings{folder.path(), hub};
    Defaults defaults{folder.path() + "/defaults.ini"};
    ManualScheduler scheduler;
    const QString hidRoot = folder.filePath("hid");
    const QString dataHome = folder.filePath("data");
    int consoleOpened = 0;
};

// Only the first row passes every gate and finds the plug-in silent, and it alone shows the panel.
// The probed column marks the rows whose gates let a probe go out at all.
TEST_F(NudgeTest, ShownOnceOnlyWhenEveryTestPassesAndThePluginIsSilent) {
    struct Case {
        const char* name;
        // alreadyShown presets the shown flag, hapticsOn sets the settings switch, and folder
        // creates the plug-in folder under dataHome.
        bool alreadyShown, hapticsOn, folder;
        const char* mouse; // none: no vendor device
        bool pluginAnswers;
        // probed: the nudge is expected to ask the plug-in; shown: a panel is expected.
        bool probed, shown;
    };
    const Case cases[] = {
        {"silent plug-in", false, true, false, "Logitech MX Master 4", false, true, true},
        {"answering plug-in", false, true, false, "Logitech MX Master 3S", true, true, false},
        {"already shown", true, true, false, "Logitech MX Master 4", false, false, false},
        {"haptics off", false, false, false, "Logitech MX Master 4", false, false, false},
        {"plug-in folder", false, true, true, "Logitech MX Master 4", false, false, false},
        {"another mouse", false, true, false, "Logitech MX Anywhere 3", false, false, false},
        {"no device", false, true, false, nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        // All rows share one fixture, so the previous row's device tree, plug-in folder and shown
        // flag are cleared first.
        QDir(hidRoot).removeRecursively();
        QDir(dataHome).removeRecursively();
        defaults.remove(HapticsNudge::shownKey);
        if (c.alreadyShown)
            defaults.setValue(HapticsNudge::shownKey, true);
        settings.update([&](VellaroSettings& s) { s.hapticsEnabled = c.hapticsOn; });
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(MouseHapticsClient::pluginFolderPath(dataHome)));
        }
        // The HID root exists even in the no-device row, so that row tests an empty tree rather
        // than a missing folder.
        QDir().mkpath(hidRoot);
        if (c.mouse)
            attachMouse(c.mouse);
        // A silent plug-in is a closed port.
        PluginServer answering(certificates.pluginLeaf());
        // The client points at the server only in answering rows, so requestCount counts probes
        // there alone.
        MouseHapticsClient haptics(scheduler, QStringLiteral("127.0.0.1"),
                                   c.pluginAnswers ? answering.port() : closedPort(),
                                   QList{certificates.ca()});
        HapticsNudge nudge(services(haptics));
        nudge.showIfNeeded();
        // A probe's answer, once handled, cancels its time-out; a nudge shown
        // schedules its own.
        ASSERT_TRUE(waitUntil([&] { return scheduler.pendingCount() == 0 || nudge.panel(); }))
            << c.name;
        // Only the answering row probes a live port: 1 there. Every other row expects 0, including
        // the silent row, whose probe went to the closed port.
        EXPECT_EQ(answering.requestCount(), c.probed && c.pluginAnswers ? 1 : 0) << c.name;
        EXPECT_EQ(nudge.panel() != nullptr, c.shown) << c.name;
        // The silent row writes the flag, the already-shown row keeps it, and the other rows leave
        // it unset.
        EXPECT_EQ(defaults.boolValue(HapticsNudge::shownKey), c.shown || c.alreadyShown) << c.name;
    }
}

// present() bypasses the gates and shows the panel directly. The panel then lasts showFor on the
// scheduler unless it is clicked.
TEST_F(NudgeTest, GoesAfterItsTimeOrOpensTheConsoleOnClick) {
    MouseHapticsClient haptics(scheduler, QStringLiteral("127.0.0.1"), closedPort());
    HapticsNudge nudge(services(haptics));
    nudge.present();
    ASSERT_TRUE(nudge.panel());
    // The panel must not take focus from the window that is active.
    EXPECT_FALSE(nudge.panel()->isActiveWindow());
    scheduler.advance(HapticsNudge::showFor);
    // The panel is deleted later, so posted deferred deletes run before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Gone means either the pointer is cleared or the panel is hidden.
    EXPECT_FALSE(nudge.panel() && nudge.panel()->isVisible());
    EXPECT_EQ(consoleOpened, 0);

    // A click just before the time runs out.
    nudge.present();
    // One millisecond short of showFor keeps the time-out pending, so the click below, not the
    // time-out, is what ends the panel.
    scheduler.advance(HapticsNudge::showFor - std::chrono::milliseconds(1));
    QTest::mouseClick(nudge.panel(), Qt::LeftButton);
    EXPECT_EQ(consoleOpened, 1);
    // The click also cancels the pending time-out, leaving nothing scheduled.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Once the deferred delete runs, the nudge hands out no panel.
    EXPECT_FALSE(nudge.panel());
}

} // namespace
