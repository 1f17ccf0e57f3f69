/*
 * Exercises the desktop system actions against fake services on the session bus and fake
 * command-line tools. Dark Mode rewrites GNOME interface settings. Do Not Disturb picks its
 * backend from whoever owns the notifications name. The screen locker reports success only once
 * the lock is seen, and Keep Awake holds inhibitions through the freedesktop screen saver, logind
 * or the X screen saver. Each fake lives on its own named connection, so destroying that
 * connection drops its names the way a quitting service would. Asynchronous effects are polled
 * with waitUntil, lock checks advance on a hand-driven scheduler, and the binary doubles as a
 * helper process that holds Keep Awake until killed.
 */
#include "FakeSessionServices.h"
#include "model/LogCapture.h"
#include "platform/session/GSettings.h"
#include "platform/systemactions/DarkModeToggle.h"
#include "platform/systemactions/DoNotDisturbRunner.h"
#include "platform/systemactions/ScreenLocker.h"
#include "platform/systemactions/SessionKeepAwake.h"
#include "platform/systemactions/ToolLauncher.h"
#include "platform/x11/X11Connection.h"
#include "support/FakeTools.h"
#include "support/ManualScheduler.h"
#include "support/ToolOutput.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

namespace vellaro {
namespace {

using test::waitUntil;

// Runs the gsettings tool and returns its output; `get` prints values in GVariant text, so
// expected strings keep their single quotes, as in 'prefer-dark', while booleans come back bare as
// true or false.
QString gsettings(const QStringList& arguments) {
    return test::toolOutput(QStringLiteral("gsettings"), arguments);
}

// Sets a key the way another program would, and waits until this process sees it.
void setFromOutside(const QString& schema, const QString& key, const QString& value) {
    // The wait matters because the action under test reads through GSettings in this process; it
    // keeps the action from running before that view has caught up with the value the tool wrote.
    gsettings({QStringLiteral("set"), schema, key, value});
    ASSERT_TRUE(waitUntil([&] { return GSettings::string(schema, key) == value; }));
}

const QString interfaceSchema = QStringLiteral("org.gnome.desktop.interface");

// Each case gives a starting scheme and theme, and the expected values after one toggle. The
// scheme goes to 'prefer-dark' unless it was prefer-dark, in which case it goes to 'default'. The
// theme swaps between Adwaita and Adwaita-dark only to match, so prefer-dark with Adwaita stays
// Adwaita, and Yaru or HighContrast are left alone.
TEST(DarkModeTest, SwitchesTheSchemeAndOnlyAdwaitasTheme) {
    struct Case {
        const char* scheme;
        const char* theme;
        const char* schemeAfter;
        const char* themeAfter;
    };
    const std::vector<Case> cases{
        {"default", "Adwaita", "'prefer-dark'", "'Adwaita-dark'"},
        {"prefer-dark", "Adwaita-dark", "'default'", "'Adwaita'"},
        {"prefer-light", "Adwaita", "'prefer-dark'", "'Adwaita-dark'"},
        {"default", "Yaru", "'prefer-dark'", "'Yaru'"},
        {"prefer-dark", "Adwaita", "'default'", "'Adwaita'"},
        {"prefer-dark", "HighContrast", "'default'", "'HighContrast'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scheme) + " " + c.theme);
        setFromOutside(interfaceSchema, "color-scheme", QLatin1String(c.scheme));
        setFromOutside(interfaceSchema, "gtk-theme", QLatin1String(c.theme));
        EXPECT_TRUE(DarkModeToggle::toggle());
        EXPECT_EQ(gsettings({"get", interfaceSchema, "color-scheme"}),
                  QLatin1String(c.schemeAfter));
        EXPECT_EQ(gsettings({"get", interfaceSchema, "gtk-theme"}), QLatin1String(c.themeAfter));
    }
}

// The counters record the runner's callbacks so each test can check that no setup prompt appeared.
// A fake dunstctl is installed in every test, but only the dunst backend should ever run it.
class DoNotDisturbTest : public ::testing::Test {
protected:
    DoNotDisturbTest() {
        runner.setOnNeedsSetup([this] { ++setupShown; });
        runner.setOnBackendChanged([this] { ++backendChanges; });
        tools.add(QStringLiteral("dunstctl"));
    }

    void serve(const char* name, const char* vendor) {
        server.name = QLatin1String(name);
        server.vendor = QLatin1String(vendor);
        ASSERT_TRUE(services.serve(QStringLiteral("org.freedesktop.Notifications"),
                                   QStringLiteral("/org/freedesktop/Notifications"), &server));
    }
    // Also stops waiting as soon as a setup prompt appears, so a wrong backend choice fails fast
    // instead of running into the timeout. Callers then compare the exact call list.
    bool toggled(int calls) {
        return waitUntil([&] { return tools.calls().size() == calls || setupShown > 0; });
    }

    // Members are built in declaration order, so the tools exist before the launcher takes their
    // search path, and the launcher exists before the runner. The service bus is destroyed first
    // and gives up its names while the server object it exports still exists.
    test::FakeTools tools;
    ToolLauncher launcher{tools.searchPath()};
    DoNotDisturbRunner runner{QDBusConnection::sessionBus(), launcher};
    test::FakeNotificationServer server;
    test::FakeServiceBus services{QStringLiteral("fake-notifications")};
    int setupShown = 0;
    int backendChanges = 0;
};

// GNOME Shell is chosen only when its own bus name is present and the notification server reports
// the GNOME vendor. Toggling flips show-banners off and then back on, and the backend is reported
// as GNOME.
TEST_F(DoNotDisturbTest, GnomeShellFlipsShowBanners) {
    // GNOME Shell is known by its own name on the bus.
    QObject shell;
    // A bare QObject is enough here, because only the name's presence is looked at.
    ASSERT_TRUE(services.serve("org.gnome.Shell", "/org/gnome/Shell", &shell));
    serve("gnome-shell", "GNOME");
    const QString schema = QStringLiteral("org.gnome.desktop.notifications");
    gsettings({"set", schema, "show-banners", "true"});
    // Waits until this process sees the starting value, so the first toggle starts from true.
    ASSERT_TRUE(waitUntil([&] { return GSettings::boolean(schema, "show-banners") == true; }));
    runner.toggle();
    ASSERT_TRUE(waitUntil([&] { return gsettings({"get", schema, "show-banners"}) == "false"; }));
    EXPECT_EQ(runner.backendName(), QStringLiteral("GNOME"));
    runner.toggle();
    ASSERT_TRUE(waitUntil([&] { return gsettings({"get", schema, "show-banners"}) == "true"; }));
    EXPECT_EQ(setupShown, 0);
}

TEST_F(DoNotDisturbTest, DunstIsPausedThroughDunstctl) {
    // The backend name shown is the server name that GetServerInformation returns, not the vendor.
    serve("dunst", "knopwob");
    // Asking the name alone names the item, and switches nothing.
    runner.identifyServer();
    ASSERT_TRUE(waitUntil([&] { return runner.backendName() == QStringLiteral("dunst"); }));
    EXPECT_TRUE(tools.calls().isEmpty());
    runner.toggle();
    ASSERT_TRUE(toggled(1));
    EXPECT_EQ(tools.calls(), (QList<QStringList>{{"dunstctl", "set-paused", "toggle"}}));
    EXPECT_EQ(runner.backendName(), QStringLiteral("dunst"));
    // The one backend change comes from identifyServer; toggling against the same server adds
    // none.
    EXPECT_EQ(backendChanges, 1);
    EXPECT_EQ(setupShown, 0);
}

// The item names the server that runs now: another one taking the name over,
// or none left, is seen without a toggle.
TEST_F(DoNotDisturbTest, TheNameFollowsTheServerThatTakesOver) {
    serve("dunst", "knopwob");
    runner.identifyServer();
    ASSERT_TRUE(waitUntil([&] { return runner.backendName() == QStringLiteral("dunst"); }));
    // Dropping the name while the object stays exported makes the backend name empty, and
    // re-registering it later brings the same object back under the name.
    services.bus().unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    ASSERT_TRUE(waitUntil([&] { return !runner.backendName(); }));
    // Another server takes the name.
    server.name = QStringLiteral("Xfce Notify Daemon");
    server.vendor = QStringLiteral("Xfce");
    // The fake's fields were changed first, so the next GetServerInformation answers as the Xfce
    // daemon, whose backend is shown by its vendor.
    ASSERT_TRUE(services.serveName(QStringLiteral("org.freedesktop.Notifications")));
    EXPECT_TRUE(waitUntil([&] { return runner.backendName() == QStringLiteral("Xfce"); }));
    EXPECT_TRUE(tools.calls().isEmpty());
    EXPECT_EQ(setupShown, 0);
}

TEST_F(DoNotDisturbTest, XfceTogglesItsPropertyAndCreatesItTheFirstTime) {
    serve("Xfce Notify Daemon", "Xfce");
    // The property does not exist yet: toggling fails, creating it on works.
    tools.add(QStringLiteral("xfconf-query"), QStringLiteral("case \"$*\" in *-T*) exit 1;; esac"));
    runner.toggle();
    ASSERT_TRUE(toggled(2));
    const QStringList property{"xfconf-query", "-c", "xfce4-notifyd", "-p", "/do-not-disturb"};
    EXPECT_EQ(tools.calls(),
              (QList<QStringList>{property + QStringList{"-T"},
                                  property + QStringList{"-n", "-t", "bool", "-s", "true"}}));
    EXPECT_EQ(runner.backendName(), QStringLiteral("Xfce"));
    EXPECT_EQ(setupShown, 0);
}

// Three toggles ask for setup: with no server at all, with a server of unknown vendor, and with a
// GNOME vendor while GNOME Shell's name is absent. In none of them is a tool run, a backend named
// or show-banners changed.
TEST_F(DoNotDisturbTest, AnUnknownServerOrNoneAsksForSetup) {
    const QString schema = QStringLiteral("org.gnome.desktop.notifications");
    gsettings({"set", schema, "show-banners", "true"});
    runner.toggle(); // nobody serves notifications
    ASSERT_TRUE(waitUntil([&] { return setupShown == 1; }));
    serve("Notification Daemon", "mate");
    runner.toggle();
    ASSERT_TRUE(waitUntil([&] { return setupShown == 2; }));
    // The stock notification-daemon gives GNOME as its vendor; GNOME Shell
    // does not run, so its setting would switch nothing.
    server.vendor = QStringLiteral("GNOME");
    runner.toggle();
    ASSERT_TRUE(waitUntil([&] { return setupShown == 3; }));
    EXPECT_TRUE(tools.calls().isEmpty());
    EXPECT_FALSE(runner.backendName());
    EXPECT_EQ(gsettings({"get", schema, "show-banners"}), "true");
}

// Runs a lock's checks, stepping time on by each check's interval (after
// `betweenChecks`), until the log says it locked or a failure came; whether
// it locked.
bool confirmedLock(test::ManualScheduler& time, const test::LogCapture& log,
                   const QStringList& failures, const std::function<void()>& betweenChecks = {}) {
    // Bounds the loop so it ends even if neither outcome ever shows. For example, a window ten
    // times the interval gives 12 rounds.
    const int checks = int(ScreenLocker::confirmWindow / ScreenLocker::confirmInterval) + 2;
    for (int i = 0; i < checks; ++i) {
        // A round of checks ends in a success, a failure or the next round scheduled.
        waitUntil([&] {
            return log.count("Screen locked") > 0 || !failures.isEmpty() || time.pendingCount() > 0;
        });
        if (log.count("Screen locked") > 0 || !failures.isEmpty())
            break;
        // Runs before the clock moves, so a state change such as LockedHint turning on is already
        // there when the next scheduled check runs.
        if (betweenChecks)
            betweenChecks();
        time.advance(ScreenLocker::confirmInterval);
    }
    // Demands exactly one "Screen locked" entry, so a lock that was logged twice also counts as a
    // failure.
    return log.count("Screen locked") == 1 && failures.isEmpty();
}

class LockTest : public ::testing::Test {
protected:
    LockTest() {
        // Each failure message is collected so the tests can compare the exact text the user would
        // see.
        locker.setOnFailure([this](const QString& message) { failures << message; });
    }

    test::FakeTools tools;
    ToolLauncher launcher{tools.searchPath()};
    test::ManualScheduler clock;
    // logind on the session bus: the fakes serve it there.
    ScreenLocker locker{QDBusConnection::sessionBus(), QDBusConnection::sessionBus(), launcher,
                        clock};
    QStringList failures;
};

// Both screen savers share one fake connection. The freedesktop one answers first; once its name
// is gone, the GNOME one locks and the freedesktop one gets no second call. loginctl is installed
// but never run, because a D-Bus locker answered.
TEST_F(LockTest, TheFirstLockerThatAnswersLocks) {
    test::FakeServiceBus services(QStringLiteral("fake-lockers"));
    test::FakeFreedesktopScreenSaver freedesktop(services.bus());
    test::FakeGnomeScreenSaver gnome;
    ASSERT_TRUE(services.serve("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", &gnome));
    ASSERT_TRUE(services.serve("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                               &freedesktop));
    tools.add(QStringLiteral("loginctl"));
    {
        // Each lock gets its own capture, so the "Screen locked" count that confirmedLock checks
        // starts at zero for each attempt.
        test::LogCapture log("vellaro.actions");
        locker.lock();
        EXPECT_TRUE(confirmedLock(clock, log, failures));
        EXPECT_EQ(freedesktop.calls, QStringList{"Lock"});
    }
    services.bus().unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    test::LogCapture log("vellaro.actions");
    locker.lock();
    EXPECT_TRUE(confirmedLock(clock, log, failures));
    EXPECT_EQ(gnome.calls, QStringList{"Lock"});
    EXPECT_EQ(freedesktop.calls, QStringList{"Lock"});
    EXPECT_TRUE(tools.calls().isEmpty());
}

// A locker that accepts is believed only once the screen shows locked:
// logind's LockedHint for our session, or a screen saver that is active.
TEST_F(LockTest, TheLockCountsOnlyOnceItShows) {
    struct Case {
        const char* name;
        bool saverLocks;      // the freedesktop screen saver serves and locks on Lock
        bool saverPretends;   // it serves, answers Lock, and stays off
        const char* loginctl; // script; null: not installed
        bool hintAfterCheck;  // logind's LockedHint turns on after the first check
        bool locks;
        bool hintBefore = false;       // LockedHint already on before the request
        const char* xscreensaver = ""; // what `xscreensaver-command -time` says; empty: absent
        bool loginctlBroken = false;   // installed, but cannot start
    };
    const std::vector<Case> cases{
        {"the screen saver locks", true, false, nullptr, false, true},
        {"the screen saver only says it locks", false, true, "exit 0", false, false},
        {"loginctl asks and a locker locks a moment later", false, false, "exit 0", true, true},
        {"loginctl asks and nobody locks", false, false, "exit 0", false, false},
        {"loginctl fails", false, false, "exit 1", false, false},
        {"no loginctl", false, false, nullptr, false, false},
        {"LockedHint was on before and nothing locks", false, false, "exit 0", false, false, true},
        {"LockedHint was on before, then a screen saver locks", true, false, nullptr, false, true,
         true},
        {"xscreensaver locks (no LockedHint, no GetActive)", false, false, "exit 0", false, true,
         false, "XScreenSaver 6.06: screen locked since Fri Dec 11 14:03:22 2026"},
        {"xscreensaver runs and stays unlocked", false, false, "exit 0", false, false, false,
         "XScreenSaver 6.06: screen non-blanked since Fri Dec 11 14:03:22 2026"},
        {"loginctl cannot start", false, false, nullptr, false, false, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        failures.clear();
        // Each case builds its own tools, launcher, scheduler, locker and fake bus, so neither
        // installed tools nor pending checks carry over. The fake bus is destroyed at the end of
        // the iteration, which frees the bus names for the next case.
        test::FakeTools only;
        if (c.loginctl)
            only.add(QStringLiteral("loginctl"), QLatin1String(c.loginctl));
        if (c.loginctlBroken)
            only.addBroken(QStringLiteral("loginctl"));
        if (*c.xscreensaver)
            only.add(QStringLiteral("xscreensaver-command"),
                     QStringLiteral("echo '%1'").arg(QLatin1String(c.xscreensaver)));
        ToolLauncher onlyLauncher(only.searchPath());
        test::ManualScheduler time;
        ScreenLocker lonely(QDBusConnection::sessionBus(), QDBusConnection::sessionBus(),
                            onlyLauncher, time);
        lonely.setOnFailure([&](const QString& message) { failures << message; });

        test::FakeServiceBus services(QStringLiteral("fake-lockers"));
        test::FakeFreedesktopScreenSaver saver(services.bus());
        saver.locks = c.saverLocks;
        // The screen saver is served only when it locks or pretends to. When it pretends, locks is
        // false, so Lock is recorded but GetActive keeps answering false.
        if (c.saverLocks || c.saverPretends) {
            ASSERT_TRUE(services.serve("org.freedesktop.ScreenSaver",
                                       "/org/freedesktop/ScreenSaver", &saver));
        }
        test::FakeLogindSession session;
        session.locked = c.hintBefore;
        // The session object and the login1 name are on the same fake connection, so the locker
        // reads LockedHint from there.
        ASSERT_TRUE(services.serveObject("/org/freedesktop/login1/session/auto", &session));
        ASSERT_TRUE(services.serveName("org.freedesktop.login1"));

        test::LogCapture log("vellaro.actions");
        lonely.lock();
        // With hintAfterCheck, LockedHint turns on before the second check, like a locker that
        // acts a moment after loginctl asks.
        const bool didLock = confirmedLock(time, log, failures, [&] {
            if (c.hintAfterCheck)
                session.locked = true;
        });
        EXPECT_EQ(didLock, c.locks);
        // Each failing case must yield exactly one message and one "it is not locked" log entry,
        // whichever way it failed.
        if (c.locks)
            continue;
        EXPECT_EQ(failures,
                  QStringList{"Vellaro could not lock the screen: no screen locker is running."});
        EXPECT_EQ(log.count("it is not locked"), 1);
    }
}

// The cookie is 41 because the fake hands out 41 plus the number of calls recorded so far, and
// none were recorded. UnInhibit must give back that same cookie, and an explicit release must not
// fire the ended callback.
TEST(KeepAwakeTest, InhibitsThroughTheScreenSaverAndGivesItBack) {
    test::FakeServiceBus services(QStringLiteral("fake-screensaver"));
    test::FakeFreedesktopScreenSaver saver(services.bus());
    ASSERT_TRUE(
        services.serve("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", &saver));
    SessionKeepAwake keepAwake(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    int ended = 0;
    keepAwake.setOnEnded([&] { ++ended; });
    std::optional<bool> held;
    keepAwake.hold([&](bool result) { held = result; });
    ASSERT_TRUE(waitUntil([&] { return held.has_value(); }));
    EXPECT_TRUE(*held);
    EXPECT_TRUE(keepAwake.isHeld());
    EXPECT_EQ(keepAwake.holder(), QStringLiteral("org.freedesktop.ScreenSaver"));
    ASSERT_EQ(saver.calls, QStringList{"Inhibit Vellaro Keep Awake 41"});

    keepAwake.release();
    // isHeld turns false at once, while the UnInhibit call reaches the fake asynchronously, hence
    // the wait for the second call.
    EXPECT_FALSE(keepAwake.isHeld());
    ASSERT_TRUE(waitUntil([&] { return saver.calls.size() == 2; }));
    EXPECT_EQ(saver.calls.back(), QStringLiteral("UnInhibit 41"));
    EXPECT_EQ(ended, 0);
}

// logind's own inhibitor (what systemd-inhibit takes) is held beside the
// screen saver's, for idling only, and given back with it: on release, when
// the screen saver goes away, and when the process ends.
class LogindKeepAwakeTest : public ::testing::Test {
protected:
    // logind and the screen saver are on separate connections, so resetting saverBus makes only
    // the screen saver vanish.
    void SetUp() override {
        ASSERT_TRUE(logind.serve("org.freedesktop.login1", "/org/freedesktop/login1", &manager));
        ASSERT_TRUE(
            saverBus->serve("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", &saver));
    }

    // The expected logind call asks for the "idle" lock in "block" mode.
    const QStringList idle{"Inhibit idle Vellaro Keep Awake block"};
    test::FakeServiceBus logind{QStringLiteral("fake-logind")};
    test::FakeLogindManager manager;
    // Held through a pointer so a test can destroy it mid-test. saver is declared after it, so at
    // teardown saver is destroyed before the connection's names are given up.
    std::unique_ptr<test::FakeServiceBus> saverBus =
        std::make_unique<test::FakeServiceBus>(QStringLiteral("fake-screensaver"));
    test::FakeFreedesktopScreenSaver saver{saverBus->bus()};
};

TEST_F(LogindKeepAwakeTest, HeldAndGivenBackWithTheHold) {
    SessionKeepAwake keepAwake(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    keepAwake.hold({});
    // held() lists only inhibitors whose pipe has not reached end-of-file, so the release further
    // on passes only once every copy of the descriptor is closed.
    ASSERT_TRUE(waitUntil([&] { return keepAwake.isHeld() && manager.held() == idle; }));
    EXPECT_EQ(manager.calls, idle);
    keepAwake.release();
    EXPECT_TRUE(waitUntil([&] { return manager.held().isEmpty(); }));

    // Held again, then the screen saver quits: the hold ends, logind's too.
    keepAwake.hold({});
    ASSERT_TRUE(waitUntil([&] { return keepAwake.isHeld() && manager.held() == idle; }));
    saverBus.reset();
    EXPECT_TRUE(waitUntil([&] { return !keepAwake.isHeld() && manager.held().isEmpty(); }));
    // One Inhibit call for each hold, and no other call to the manager.
    EXPECT_EQ(manager.calls.size(), 2);
}

// The kernel closes a killed process's descriptors, so the pipe reaches end-of-file and the fake
// manager marks the inhibitor released with no cooperation from the helper.
TEST_F(LogindKeepAwakeTest, GivenBackWhenTheProcessEnds) {
    QProcess helper;
    helper.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-keep-awake")});
    ASSERT_TRUE(waitUntil([&] { return helper.readAllStandardOutput().contains("held"); }));
    ASSERT_TRUE(waitUntil([&] { return manager.held() == idle; }));
    helper.kill();
    helper.waitForFinished();
    EXPECT_TRUE(waitUntil([&] { return manager.held().isEmpty(); }));
}

// Destroying the connection drops the screen saver's name; the hold must end by itself and report
// it exactly once through the ended callback.
TEST(KeepAwakeTest, TheServiceGoingAwayEndsTheHold) {
    auto services = std::make_unique<test::FakeServiceBus>(QStringLiteral("fake-screensaver"));
    test::FakeFreedesktopScreenSaver saver(services->bus());
    ASSERT_TRUE(
        services->serve("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", &saver));
    SessionKeepAwake keepAwake(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    int ended = 0;
    keepAwake.setOnEnded([&] { ++ended; });
    keepAwake.hold({});
    ASSERT_TRUE(waitUntil([&] { return keepAwake.isHeld(); }));
    services.reset(); // the screen saver quits
    ASSERT_TRUE(waitUntil([&] { return ended == 1; }));
    EXPECT_FALSE(keepAwake.isHeld());
}

// Another process takes the hold and is killed: the inhibition dies with it.
TEST(KeepAwakeTest, TheHoldEndsWithTheProcess) {
    test::FakeServiceBus services(QStringLiteral("fake-screensaver"));
    test::FakeFreedesktopScreenSaver saver(services.bus());
    ASSERT_TRUE(
        services.serve("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", &saver));
    QProcess helper;
    helper.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-keep-awake")});
    ASSERT_TRUE(waitUntil([&] { return helper.readAllStandardOutput().contains("held"); }));
    ASSERT_EQ(saver.calls.size(), 1);
    helper.kill(); // SIGKILL: no chance to give anything back
    helper.waitForFinished();
    // The fake's watcher, created in Inhibit, records the helper's connection leaving the bus,
    // which proves the bus saw the client go.
    ASSERT_TRUE(waitUntil([&] { return saver.vanished.size() == 1; }));
    EXPECT_EQ(saver.calls.size(), 1); // nothing was released: the bus saw it leave
}

// The X server's screen saver state, through MIT-SCREEN-SAVER.
class XScreenSaver {
public:
    // Opens a separate X connection just for setting and reading the screen saver.
    XScreenSaver() : x11_(X11Connection::open()), connection_(x11_.get()), root_(x11_.root()) {}
    ~XScreenSaver() {
        // Back to the server's defaults, and awake.
        xcb_set_screen_saver(connection_, -1, -1, XCB_BLANKING_DEFAULT, XCB_EXPOSURES_DEFAULT);
        xcb_force_screen_saver(connection_, XCB_SCREEN_SAVER_RESET);
        xcb_aux_sync();
        // An active saver refuses the next tests' grabs and hides their windows.
        waitUntil([this] { return !isOn(); });
    }
    void setTimeout(int seconds) {
        // Resetting after the new timeout starts the countdown from now, so the saver can turn on
        // no sooner than that many seconds later.
        xcb_set_screen_saver(connection_, std::int16_t(seconds), 0, XCB_BLANKING_PREFERRED,
                             XCB_EXPOSURES_ALLOWED);
        xcb_force_screen_saver(connection_, XCB_SCREEN_SAVER_RESET);
        xcb_aux_sync();
    }
    // A failed query returns null, which counts as off; free on null does nothing.
    bool isOn() {
        auto* info = xcb_screensaver_query_info_reply(
            connection_, xcb_screensaver_query_info(connection_, root_), nullptr);
        const bool on = info && info->state == XCB_SCREENSAVER_STATE_ON;
        std::free(info);
        return on;
    }

private:
    // GetInputFocus is answered only after the server has handled every earlier request on this
    // connection, so waiting for its reply makes the preceding settings take effect.
    void xcb_aux_sync() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    X11Connection x11_;
    xcb_connection_t* connection_;
    xcb_window_t root_;
};

// No fake service serves the screen saver names here, so the hold is expected to fall back to the
// X screen saver. With a one-second timeout, the saver must stay off while the hold lasts and turn
// on soon after release.
TEST(KeepAwakeTest, WithoutAnyServiceTheXScreenSaverStaysOff) {
    XScreenSaver screen;
    SessionKeepAwake keepAwake(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    std::optional<bool> held;
    keepAwake.hold([&](bool result) { held = result; });
    ASSERT_TRUE(waitUntil([&] { return held.has_value(); }));
    ASSERT_TRUE(*held);
    EXPECT_EQ(keepAwake.holder(), QStringLiteral("X screen saver"));
    screen.setTimeout(1);
    // Three times the time-out pass without the saver starting.
    waitUntil([] { return false; }, 3000);
    EXPECT_FALSE(screen.isOn());
    keepAwake.release();
    EXPECT_TRUE(waitUntil([&] { return screen.isOn(); }));
}

} // namespace
} // namespace vellaro

// A helper mode: hold Keep Awake, say so, and wait to be killed.
int main(int argc, char** argv) {
    // The helper mode is checked before gtest sees the arguments, and it prints "held" or "failed"
    // once the hold settles. The tests read that line from its stdout and then kill the process.
    if (argc > 1 && qstrcmp(argv[1], "--hold-keep-awake") == 0) {
        QCoreApplication app(argc, argv);
        vellaro::SessionKeepAwake keepAwake(QDBusConnection::sessionBus(),
                                            QDBusConnection::sessionBus());
        keepAwake.hold([](bool held) {
            std::printf("%s\n", held ? "held" : "failed");
            std::fflush(stdout);
        });
        return app.exec();
    }
    // Dark Mode and Do Not Disturb write GNOME's settings to a key file of
    // the test's own; GIO reads this once, before its first use.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
