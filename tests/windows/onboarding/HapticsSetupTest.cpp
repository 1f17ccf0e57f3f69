/*
 * Tests the haptics set-up wizard at two levels. HapticsChecklist::rows is checked as a pure
 * mapping from a four-flag HapticsSetupState to three rows of detail text, dot and chip. The
 * fixture then runs the whole HapticsSetupWindowController against the real haptics client, which
 * points at a port that starts closed. startPlugin binds a loopback TLS plug-in to that port, and
 * each polling pass after the first starts only when the manual scheduler moves by pollInterval.
 * Helpers find visible buttons by label, wait for the probe under way to end, and release the
 * burst one socket message at a time, while an observer counts every change notification the view
 * posts.
 */
#include "model/SettingsStore.h"
#include "platform/haptics/MouseHapticsClient.h"
#include "platform/haptics/MouseHapticsClientTestAccess.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/session/Notifications.h"
#include "support/FakeAppearance.h"
#include "support/FakeDesktop.h"
#include "support/ManualScheduler.h"
#include "support/TestCertificates.h"
#include "support/TlsTestServers.h"
#include "support/WaitUntil.h"
#include "support/WriteTextFile.h"
#include "ui/KitAccentButton.h"
#include "ui/VelChipButton.h"
#include "windows/onboarding/HapticsChecklist.h"
#include "windows/onboarding/HapticsSetupRow.h"
#include "windows/onboarding/HapticsSetupRowTestAccess.h"
#include "windows/onboarding/HapticsSetupView.h"
#include "windows/onboarding/HapticsSetupViewTestAccess.h"
#include "windows/onboarding/HapticsSetupWindowController.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;
using namespace vellaro;
using namespace vellaro::test;

namespace {

// Expected texts and chips come from the table. The companion and tick dots are computed in the
// loop, since each follows directly from one or two flags.
TEST(HapticsChecklist, RowsFollowTheDiskAndThePlugin) {
    using HapticsChecklist::Chip;
    using HapticsChecklist::Dot;
    struct Case {
        // Brace order is optionsPlusReady, pluginOnDisk, connected, burstSent, the same order the
        // failure label prints.
        HapticsSetupState state;
        QString companion, plugin, tick;
        Dot pluginDot;
        Chip companionChip, pluginChip, tickChip;
    };
    const Case cases[] = {
        {{false, false, false, false},
         "Logitech's app manages the mouse — install it first",
         "Download, then double-click the file — Options+ installs it",
         "Waiting for the plugin…",
         Dot::neutral,
         Chip::getOptionsPlus,
         Chip::download,
         Chip::none},
        {{true, true, false, false},
         "Found on this computer",
         "Installed — waiting for Logi's plugin service",
         "Waiting for the plugin…",
         Dot::waiting,
         Chip::none,
         Chip::download,
         Chip::none},
        {{true, true, true, false},
         "Found on this computer",
         "Installed and connected",
         "Ready",
         Dot::done,
         Chip::none,
         Chip::none,
         Chip::test},
        // An answer without the folder still counts; a silent plug-in after a
        // burst is waited for again.
        {{false, false, true, true},
         "Logitech's app manages the mouse — install it first",
         "Installed and connected",
         "4-tick burst sent — feel it?",
         Dot::done,
         Chip::getOptionsPlus,
         Chip::none,
         Chip::test},
        {{true, true, false, true},
         "Found on this computer",
         "Installed — waiting for Logi's plugin service",
         "Waiting for the plugin…",
         Dot::waiting,
         Chip::none,
         Chip::download,
         Chip::none},
    };
    for (const Case& c : cases) {
        const auto rows = HapticsChecklist::rows(c.state);
        const auto& s = c.state;
        // A failure label such as "1100" for {true, true, false, false}: the four flags as digits,
        // so a failing row can be told apart.
        const std::string at = std::to_string(s.optionsPlusReady) + std::to_string(s.pluginOnDisk) +
                               std::to_string(s.connected) + std::to_string(s.burstSent);
        EXPECT_EQ(rows[0].detail, c.companion) << at;
        // The companion dot is done exactly when optionsPlusReady is set, else neutral.
        EXPECT_EQ(rows[0].dot, s.optionsPlusReady ? Dot::done : Dot::neutral) << at;
        EXPECT_EQ(rows[0].chip, c.companionChip) << at;
        EXPECT_EQ(rows[1].detail, c.plugin) << at;
        // The plug-in dot comes from the table: neutral with no folder and no answer, waiting with
        // a folder but no answer, done once connected.
        EXPECT_EQ(rows[1].dot, c.pluginDot) << at;
        EXPECT_EQ(rows[1].chip, c.pluginChip) << at;
        EXPECT_EQ(rows[2].detail, c.tick) << at;
        // The {true, true, true, false} row shows "Ready" text yet a neutral dot, because the tick
        // row is done only after a burst.
        EXPECT_EQ(rows[2].dot, s.connected && s.burstSent ? Dot::done : Dot::neutral) << at;
        EXPECT_EQ(rows[2].chip, c.tickChip) << at;
    }
}

// The wizard against the real haptics client and a loopback stand-in for the
// plug-in on a port that starts closed.
class HapticsSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A certificate error would make every probe fail, which would look like a silent plug-in.
        ASSERT_TRUE(certificates.error().isEmpty()) << certificates.error().toStdString();
        // Registered in SetUp, before any show(), so the first pass's notification is counted.
        hub.observe(QLatin1String(HapticsSetupView::changedNotification),
                    [this](QObject*) { ++notifications; });
    }

    // The new server takes the fixture's fixed port, which the client was built with. A plug-in
    // that is reset and started again therefore comes back at the same address.
    void startPlugin() { plugin = std::make_unique<PluginServer>(certificates.pluginLeaf(), port); }

    HapticsSetupView& view() { return *controller.view(); }

    // Waits for the pass under way to get its answer.
    void answerPass() {
        // probing() stays true while a probe is out; once it is false, the pass's answer or
        // failure has been handled.
        ASSERT_TRUE(waitUntil([this] { return !inside(view()).probing(); }));
    }
    void nextPass() {
        // Moving by pollInterval starts the next pass's probe, which answerPass then waits out.
        scheduler.advance(HapticsSetupView::pollInterval);
        answerPass();
    }

    // Opens the wizard with the plug-in silent and goes to the checklist.
    void openOnTheChecklist() {
        // show() starts a pass at once. With no server that pass ends silent, so the checklist
        // opens waiting.
        controller.show();
        answerPass();
        click(QStringLiteral("Set Up"));
    }
    // Lets the burst out tick by tick, each waiting for the socket's last one.
    void feelTheBurst() {
        // The first tick goes at 0ms and each later tick after burstSpacing. Each step waits for
        // the server to hold exactly that many messages, so a missed or doubled tick fails at its
        // own index.
        for (int tick = 1; tick <= MouseHapticsClient::burstLength; ++tick) {
            scheduler.advance(tick == 1 ? 0ms : MouseHapticsClient::burstSpacing);
            ASSERT_TRUE(waitUntil([&] { return plugin->messageCount() == tick; })) << tick;
        }
    }

    // Matches label and visibility together: more than one page has a Done button, and a hidden
    // page's button must not be picked. Returns null when no visible button matches.
    KitAccentButton* button(const QString& label) {
        for (auto* b : controller.window()->findChildren<KitAccentButton*>())
            if (b->label() == label && b->isVisible())
                return b;
        return nullptr;
    }
    void click(const QString& label) {
        KitAccentButton* b = button(label);
        ASSERT_TRUE(b) << label.toStdString();
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    std::vector<HapticsSetupRow*> rows() {
        std::vector<HapticsSetupRow*> shown;
        // Rows come from view().page(), the current page; the tests index them 0 to 2 as
        // companion, plug-in and tick.
        for (auto* row : view().page()->findChildren<HapticsSetupRow*>())
            shown.push_back(row);
        return shown;
    }

    const TestCertificates& certificates = pluginCertificates();
    QTemporaryDir folder;
    Notifications hub;
    SettingsStore settings{folder.path(), hub};
    Defaults defaults{folder.path() + "/defaults.ini"};
    FakeAppearance appearance;
    FakeDesktop desktop;
    ManualScheduler scheduler;
    // Nothing listens here until startPlugin; the client and every later server share this port.
    const quint16 port = closedPort();
    MouseHapticsClient haptics{scheduler, QStringLiteral("127.0.0.1"), port,
                               QList{certificates.ca()}};
    const QString applications = folder.filePath("applications");
    // A path inside the temporary folder; it exists on disk only in tests that create it.
    const QString pluginFolder = folder.filePath("Logi/LogiPluginService/Plugins/HapticWeb");
    // Declared after everything its Services refer to, so those members are built first and
    // destroyed after it.
    HapticsSetupWindowController controller{
        HapticsSetupView::Services{haptics,
                                   hub,
                                   scheduler,
                                   desktop,
                                   QStringLiteral("logioptionsplus.desktop"),
                                   {applications},
                                   pluginFolder},
        ConsoleWindowFrame::Services{settings, appearance, defaults}};
    // Null until startPlugin; reset() stops the plug-in.
    std::unique_ptr<PluginServer> plugin;
    int notifications = 0;
};

// Escape closes the window on each page, as its close button does.
TEST_F(HapticsSetupTest, EscapeClosesTheWindow) {
    // The first Escape is on the explain page. The window then reopens on that same page, so Set
    // Up is there to click.
    controller.show();
    QTest::keyClick(controller.window(), Qt::Key_Escape);
    EXPECT_FALSE(controller.window()->isVisible());
    controller.show();
    click(QStringLiteral("Set Up"));
    ASSERT_EQ(view().phase(), HapticsSetupPhase::steps);
    QTest::keyClick(controller.window(), Qt::Key_Escape);
    EXPECT_FALSE(controller.window()->isVisible());
}

TEST_F(HapticsSetupTest, AnAnswerOnTheExplainPageIsAnnouncedWithoutABurst) {
    // With the plug-in already up, the first pass connects while the explain page is showing: the
    // state and one notification change, but the page stays put and no burst goes out.
    startPlugin();
    controller.show();
    answerPass();
    EXPECT_TRUE(view().state().connected);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(view().phase(), HapticsSetupPhase::explain);

    click(QStringLiteral("Set Up"));
    ASSERT_EQ(view().phase(), HapticsSetupPhase::steps);
    // The checklist opened after the answer shows the connected rows at once.
    EXPECT_EQ(rows()[2]->content().detail, QStringLiteral("Ready"));
    EXPECT_EQ(rows()[2]->content().chip, QStringLiteral("Test"));
    EXPECT_TRUE(button(QStringLiteral("Done"))->isEnabled());
    // Another pass plus a millisecond gives any burst's first tick, due at 0ms, time to run.
    nextPass();
    scheduler.advance(1ms);
    EXPECT_FALSE(view().state().burstSent);
    // A burst's first tick would have opened the client's first socket.
    EXPECT_FALSE(inside(haptics).hasSocket());
    // Still one: later passes that stay connected post nothing.
    EXPECT_EQ(notifications, 1);
}

TEST_F(HapticsSetupTest, ThePluginStartingOnTheChecklistGetsOneBurstAndOneNotification) {
    // The checklist opens with the plug-in silent, so starting it now lets the next pass connect
    // while the checklist is showing.
    openOnTheChecklist();
    EXPECT_FALSE(button(QStringLiteral("Done"))->isEnabled());
    EXPECT_EQ(rows()[2]->content().detail, QStringLiteral("Waiting for the plugin…"));

    startPlugin();
    nextPass();
    EXPECT_TRUE(view().state().connected);
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(view().state().burstSent);
    EXPECT_EQ(rows()[1]->content().detail, QStringLiteral("Installed and connected"));
    EXPECT_EQ(rows()[1]->dotColor(), HapticsSetupRow::doneColor());
    EXPECT_EQ(rows()[2]->content().detail, QStringLiteral("4-tick burst sent — feel it?"));
    EXPECT_TRUE(button(QStringLiteral("Done"))->isEnabled());

    // Each tick must arrive as its own socket message.
    feelTheBurst();
    // The received payloads joined: four tick bytes in a row.
    EXPECT_EQ(plugin->payloads(), QByteArray(4, char(MouseHapticsClient::tickByte)));
    // The burst itself posts no notification.
    EXPECT_EQ(notifications, 1);
}

TEST_F(HapticsSetupTest, APluginThatGoesSilentAndReturnsIsAnnouncedAgainWithoutASecondBurst) {
    openOnTheChecklist();
    startPlugin();
    nextPass();
    feelTheBurst();

    plugin.reset();
    // Waits for the client to drop its socket to the stopped server, so the next pass sees the
    // loss.
    ASSERT_TRUE(waitUntil([this] { return !inside(haptics).hasSocket(); }));
    nextPass();
    // Past the client's wait between attempts, so a second burst would open
    // a socket at once.
    scheduler.advance(MouseHapticsClient::reconnectInterval);
    answerPass();
    // With the plug-in gone the checklist waits again and Done is disabled.
    ASSERT_FALSE(view().state().connected);
    EXPECT_FALSE(button(QStringLiteral("Done"))->isEnabled());
    EXPECT_EQ(rows()[2]->content().detail, QStringLiteral("Waiting for the plugin…"));

    startPlugin();
    nextPass();
    ASSERT_TRUE(view().state().connected);
    // Two, not three: each connection posted once, and the loss posted nothing.
    EXPECT_EQ(notifications, 2);
    // A second burst's first tick would open a socket within this second; none is open.
    scheduler.advance(1s);
    EXPECT_FALSE(inside(haptics).hasSocket());
}

TEST_F(HapticsSetupTest, AFolderWithASilentPluginWaitsInOrangeAndStillOffersTheDownload) {
    // The folder and the desktop entry make both installs look present, yet the port is still
    // closed.
    ASSERT_TRUE(QDir().mkpath(pluginFolder));
    // A file with the configured desktop name in the applications folder is what marks the
    // companion app as found.
    writeTextFile(QDir(applications).filePath("logioptionsplus.desktop"), "[Desktop Entry]\n");
    openOnTheChecklist();
    const auto shown = rows();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->content().detail, QStringLiteral("Found on this computer"));
    // No chip, because there is nothing left to install.
    EXPECT_EQ(shown[0]->content().chip, QString());
    EXPECT_EQ(shown[1]->dotColor(), HapticsSetupRow::waitingColor());
    EXPECT_EQ(shown[1]->content().detail,
              QStringLiteral("Installed — waiting for Logi's plugin service"));
    EXPECT_EQ(shown[1]->content().chip, QStringLiteral("Download"));
    EXPECT_FALSE(button(QStringLiteral("Done"))->isEnabled());

    // Clicks inside chipRect, the drawn chip, rather than anywhere on the button widget.
    QTest::mouseClick(inside(*shown[1]).chip(), Qt::LeftButton, {},
                      inside(*shown[1]).chip()->chipRect().center().toPoint());
    ASSERT_EQ(desktop.opened.size(), 1u);
    // The Download chip opens the plug-in page once, through the desktop fake.
    EXPECT_EQ(desktop.opened[0], MouseHapticsClient::pluginPageURL());
}

TEST_F(HapticsSetupTest, NothingIsAskedWhileHiddenAndALateAnswerIsDropped) {
    startPlugin();
    // show() starts the first probe at once, so it is still out when the window hides.
    controller.show();
    // Hidden while the first probe is out: its answer, once in, changes
    // nothing and starts no pass.
    ASSERT_TRUE(inside(view()).probing());
    controller.window()->hide();
    // The request does reach the server; only the answer must be dropped.
    ASSERT_TRUE(waitUntil([this] { return plugin->requestCount() == 1; }));
    ASSERT_TRUE(waitUntil([this] { return !inside(view()).probing(); }));
    EXPECT_FALSE(view().state().connected);
    EXPECT_EQ(notifications, 0);
    // Hidden, the view schedules no next pass.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // Nothing is waiting for the time to pass, so no probe can start.
    scheduler.advance(10s);
    EXPECT_FALSE(inside(view()).probing());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // Still only the request sent before the hide.
    EXPECT_EQ(plugin->requestCount(), 1);

    // Shown again on the same page; the rows refresh within one pass.
    controller.show();
    answerPass();
    EXPECT_TRUE(view().state().connected);
    // Two requests: the one sent before the hide, and the one this show() started.
    EXPECT_EQ(plugin->requestCount(), 2);
    EXPECT_EQ(notifications, 1);
}

TEST_F(HapticsSetupTest, LaterShowsKeepTheWindowItsPageAndOneObserver) {
    openOnTheChecklist();
    ConsoleWindowFrame* window = controller.window();
    // Later hides the window without closing the wizard.
    click(QStringLiteral("Later"));
    EXPECT_FALSE(window->isVisible());
    controller.show();
    // A second show() in a row must not rebuild the window or add observers; the palette count
    // below would catch a duplicate.
    controller.show();
    EXPECT_EQ(controller.window(), window);
    EXPECT_EQ(view().phase(), HapticsSetupPhase::steps);
    // The window keeps the view's fixed width across shows.
    EXPECT_EQ(window->width(), HapticsSetupView::width);

    int applied = 0;
    QObject::connect(window, &ConsoleWindowFrame::palChanged, [&applied] { ++applied; });
    settings.setTheme(ThemeChoice::eclipse);
    // One settings change gives one palChanged; a second observer would make it 2.
    EXPECT_EQ(applied, 1);
    // The eclipse theme applies a dark scheme to the window.
    EXPECT_EQ(window->scheme(), ColorScheme::dark);
}

TEST_F(HapticsSetupTest, TheClosingPageComesOnlyAfterAnAnswerAndItsTestTickSendsEachTime) {
    startPlugin();
    controller.show();
    answerPass();
    click(QStringLiteral("Set Up"));
    const int stepsHeight = controller.window()->height();
    // Done is enabled only after an answer. It leads to the closing page, which has a height of
    // its own.
    click(QStringLiteral("Done"));
    ASSERT_EQ(view().phase(), HapticsSetupPhase::vellar);
    EXPECT_NE(controller.window()->height(), stepsHeight);
    click(QStringLiteral("Test Tick"));
    // The test tick is sent through the scheduler, so moving 0ms releases it.
    scheduler.advance(0ms);
    ASSERT_TRUE(waitUntil([&] { return plugin->messageCount() == 1; }));
    // A single test tick does not count as a burst.
    EXPECT_FALSE(view().state().burstSent);
    click(QStringLiteral("Done"));
    // Done on the closing page hides the window.
    EXPECT_FALSE(controller.window()->isVisible());
}

} // namespace
