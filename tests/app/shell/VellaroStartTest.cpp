// How the real program starts under awkward surroundings (a silent session
// bus, no display, later launches naming the display differently) and what
// its command line does. The private session supplies the X server.
#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Properties.h"
#include "support/FakeTrayManager.h"
#include "support/PrivateXSession.h"
#include "support/RunProgram.h"
#include "support/VellaroHome.h"
#include "support/WaitUntil.h"
#include "support/XcbTestClient.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include <xcb/xcb.h>

namespace vellaro {
namespace {

using test::waitUntil;

class VellaroStart : public ::testing::Test {
protected:
    void TearDown() override {
        if (first_.state() != QProcess::NotRunning) {
            first_.terminate();
            first_.waitForFinished(5000);
        }
    }

    // Starts the program with `changes` made to the environment (an empty
    // value removes the variable); its output collects in `log`.
    static void start(QProcess& process, QByteArray& log,
                      const std::vector<std::pair<QString, QString>>& changes,
                      const QStringList& arguments = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vellaro.app.info=true"));
        for (const auto& [name, value] : changes) {
            if (value.isEmpty())
                env.remove(name);
            else
                env.insert(name, value);
        }
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        QProcess* source = &process;
        QByteArray* sink = &log;
        QObject::connect(source, &QProcess::readyRead,
                         [source, sink] { *sink += source->readAll(); });
        process.start(QStringLiteral(VELLARO_BINARY), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    // Runs a copy that is expected to exit; returns all it printed.
    static QByteArray runToExit(QProcess& process,
                                const std::vector<std::pair<QString, QString>>& changes,
                                const QStringList& arguments = {}) {
        QByteArray log;
        start(process, log, changes, arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        return log + process.readAll();
    }

    void startFirst() {
        test::VellaroHome::markSetupDone();
        start(first_, firstLog_, {});
        ASSERT_TRUE(waitUntil([&] { return firstLog_.contains("Vellaro ready"); }, 30000))
            << firstLog_.constData();
    }

    // Whether a window with this exact title is on screen.
    static bool shown(const QString& title) {
        return !test::runProgram(QStringLiteral("xdotool"),
                                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--name"),
                                  QLatin1Char('^') + title + QLatin1Char('$')})
                    .isEmpty();
    }

    QProcess first_;
    QByteArray firstLog_;
};

// Qt's own connection would wait far longer than the bound here (for ever on
// some buses); the program asks with a one-second time-out and goes on.
TEST_F(VellaroStart, ASilentSessionBusDoesNotHoldUpTheStart) {
    // Accepts every connection and never says a word.
    QTemporaryDir temp;
    QLocalServer bus;
    ASSERT_TRUE(bus.listen(temp.filePath(QStringLiteral("bus"))));
    std::vector<QLocalSocket*> held;
    QObject::connect(&bus, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* socket = bus.nextPendingConnection())
            held.push_back(socket);
    });

    start(first_, firstLog_,
          {{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
            QStringLiteral("unix:path=") + bus.fullServerName()}});
    ASSERT_TRUE(waitUntil([&] { return firstLog_.contains("Vellaro ready"); }))
        << firstLog_.constData();
    EXPECT_FALSE(held.empty()); // it did try the bus
}

TEST_F(VellaroStart, WithoutADisplayItSaysSoAndExits) {
    // Unset, no such server, no such screen on the session's server.
    const QString cases[] = {QString(), QStringLiteral(":97"),
                             qEnvironmentVariable("DISPLAY").section(QLatin1Char('.'), 0, 0) +
                                 QStringLiteral(".1")};
    for (const QString& display : cases) {
        SCOPED_TRACE(display.toStdString());
        QProcess process;
        const QByteArray log =
            runToExit(process, {{QStringLiteral("DISPLAY"), display},
                                {QStringLiteral("XDG_SESSION_TYPE"), QString()}});
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(log, "Vellaro needs an X11 display; DISPLAY is not set or cannot be opened\n");
    }
}

// One copy per X server whatever DISPLAY says and whatever runtime folder a
// launch sees; a later launch hands its request over and exits 0.
TEST_F(VellaroStart, ALaterLaunchOpensTheConsoleOfTheRunningCopy) {
    const QString display = qEnvironmentVariable("DISPLAY"); // ":N" in the private session
    ASSERT_TRUE(display.startsWith(QLatin1Char(':')));
    startFirst();
    const std::vector<std::pair<QString, QString>> cases[] = {
        {{QStringLiteral("DISPLAY"), display}},
        {{QStringLiteral("DISPLAY"), display + QStringLiteral(".0")}},
        {{QStringLiteral("DISPLAY"), QStringLiteral("unix") + display}},
        {{QStringLiteral("DISPLAY"), QStringLiteral("unix/") + display}},
        {{QStringLiteral("DISPLAY"), QStringLiteral(":0") + display.mid(1)}},
        {{QStringLiteral("XDG_RUNTIME_DIR"), QString()}},
    };
    int asked = 0;
    for (const auto& changes : cases) {
        SCOPED_TRACE((changes[0].first + '=' + changes[0].second).toStdString());
        QProcess second;
        const QByteArray log = runToExit(second, changes);
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << log.constData();
        EXPECT_TRUE(waitUntil([&] {
            return firstLog_.count("Asked for the settings console") > asked;
        })) << firstLog_.constData();
        asked = int(firstLog_.count("Asked for the settings console"));
    }
    EXPECT_TRUE(waitUntil([] { return shown(QStringLiteral("Vellaro")); }));
    EXPECT_EQ(first_.state(), QProcess::Running);
    EXPECT_FALSE(firstLog_.contains("Could not register hot key")) << firstLog_.constData();
}

// Both look for the selection at once: the server lets one take it, and the
// other hands its request over.
TEST_F(VellaroStart, TwoCopiesStartedTogetherLeaveOne) {
    test::VellaroHome::markSetupDone();
    QProcess second;
    QByteArray secondLog;
    start(first_, firstLog_, {});
    start(second, secondLog, {});
    ASSERT_TRUE(waitUntil(
        [&] {
            return first_.state() == QProcess::NotRunning || second.state() == QProcess::NotRunning;
        },
        30000));
    QProcess& ended = first_.state() == QProcess::NotRunning ? first_ : second;
    QProcess& running = &ended == &first_ ? second : first_;
    const QByteArray& runningLog = &ended == &first_ ? secondLog : firstLog_;
    EXPECT_EQ(ended.exitCode(), 0);
    EXPECT_TRUE(
        waitUntil([&] { return runningLog.contains("Asked for the settings console"); }, 30000))
        << runningLog.constData();
    EXPECT_EQ(running.state(), QProcess::Running);
    second.terminate();
    second.waitForFinished(5000);
}

// A stopped (or stuck) copy holds the display: a launch says so, naming its
// process, and fails instead of leaving silently. The request it gave up on
// is not carried out once the copy runs on; a later launch's is.
TEST_F(VellaroStart, AStoppedCopyIsReportedByTheNextLaunchAndItsRequestDropped) {
    startFirst();
    ASSERT_EQ(::kill(pid_t(first_.processId()), SIGSTOP), 0);
    QProcess second;
    const QByteArray log = runToExit(second, {});
    ::kill(pid_t(first_.processId()), SIGCONT);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(log.startsWith("vellaro: Vellaro is running on this display but did not answer "
                               "within 10 seconds; it may be stopped or stuck"))
        << log.constData();
    // The process to end, as `kill` wants it.
    EXPECT_TRUE(log.contains(
        QStringLiteral("(process %1, its window is 0x").arg(first_.processId()).toLatin1()))
        << log.constData();
    EXPECT_TRUE(waitUntil([&] {
        return firstLog_.contains("Dropped a request its launch gave up waiting for");
    })) << firstLog_.constData();
    // Later launches are done, in order: once the last is logged, so is
    // every settings console asked for, the dropped request's included.
    QProcess third;
    runToExit(third, {});
    EXPECT_EQ(third.exitCode(), 0);
    QProcess fourth;
    runToExit(fourth, {}, {QStringLiteral("--check-for-updates")});
    EXPECT_TRUE(waitUntil([&] { return firstLog_.contains("Asked to check for updates"); }))
        << firstLog_.constData();
    EXPECT_EQ(firstLog_.count("Asked for the settings console"), 1) << firstLog_.constData();
}

// The one-copy selection is a manager selection: another client asking what
// it converts to is answered, and anything else is refused.
TEST_F(VellaroStart, TheSelectionAnswersTargetsAndTimestamp) {
    startFirst();
    const X11Connection x11 = X11Connection::open();
    ASSERT_TRUE(x11.isValid());
    xcb_connection_t* c = x11.get();
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, x11.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const QByteArray name = "_VELLARO_S" + QByteArray::number(x11.screenNumber());
    const auto atoms =
        x11.atoms().atoms({std::string_view(name.constData(), std::size_t(name.size())), "TARGETS",
                           "TIMESTAMP", "_VELLARO_TEST_ANSWER"});
    const xcb_atom_t selection = atoms[0];
    const xcb_atom_t targets = atoms[1];
    const xcb_atom_t timestamp = atoms[2];
    const xcb_atom_t into = atoms[3];

    // The property the owner filled in, or XCB_ATOM_NONE when it refused.
    const auto convert = [&](xcb_atom_t target) -> std::vector<std::uint32_t> {
        xcb_convert_selection(c, window, selection, target, into, XCB_CURRENT_TIME);
        xcb_flush(c);
        xcb_atom_t answered = XCB_ATOM_NONE;
        bool notified = false;
        EXPECT_TRUE(waitUntil([&] {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                    answered = reinterpret_cast<xcb_selection_notify_event_t*>(event)->property;
                    notified = true;
                }
                std::free(event);
            }
            return notified;
        }));
        if (answered == XCB_ATOM_NONE)
            return {};
        return propertyCardinals(propertyReply(c, askProperty(c, window, answered, XCB_ATOM_ANY)));
    };
    EXPECT_EQ(convert(targets), (std::vector<std::uint32_t>{targets, timestamp}));
    const std::vector<std::uint32_t> taken = convert(timestamp);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_NE(taken[0], std::uint32_t(XCB_CURRENT_TIME)); // a real server time
    EXPECT_TRUE(convert(XCB_ATOM_STRING).empty());
    EXPECT_TRUE(convert(x11.atoms().atom("UTF8_STRING")).empty());
}

TEST_F(VellaroStart, EachOptionReachesTheRunningCopy) {
    startFirst();
    QProcess setup;
    EXPECT_EQ(runToExit(setup, {}, {QStringLiteral("--setup")}), "");
    EXPECT_EQ(setup.exitCode(), 0);
    EXPECT_TRUE(waitUntil([] { return shown(QStringLiteral("Welcome to Vellaro")); }))
        << firstLog_.constData();

    QProcess settings;
    runToExit(settings, {}, {QStringLiteral("--open-settings")});
    EXPECT_EQ(settings.exitCode(), 0);
    EXPECT_TRUE(waitUntil([] { return shown(QStringLiteral("Vellaro")); }))
        << firstLog_.constData();

    QProcess updates;
    runToExit(updates, {}, {QStringLiteral("--check-for-updates")});
    EXPECT_EQ(updates.exitCode(), 0);
    EXPECT_TRUE(waitUntil([&] { return firstLog_.contains("Asked to check for updates"); }))
        << firstLog_.constData();

    QProcess quit;
    runToExit(quit, {}, {QStringLiteral("--quit")});
    EXPECT_EQ(quit.exitCode(), 0);
    ASSERT_TRUE(first_.waitForFinished(2000)) << firstLog_.constData();
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first_.exitCode(), 0);

    // With nothing running, --quit has nothing to do.
    QProcess again;
    EXPECT_EQ(runToExit(again, {}, {QStringLiteral("--quit")}),
              "vellaro: Vellaro is not running on this display\n");
    EXPECT_EQ(again.exitCode(), 0);
}

TEST_F(VellaroStart, HelpVersionAndUnknownOptions) {
    struct Case {
        QStringList arguments;
        int exitCode;
        QByteArray out, err;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: vellaro [OPTION...]\n", ""},
        {{"--version"}, 0, "Vellaro ", ""},
        {{"--bogus"}, 64, "", "vellaro: unknown option --bogus\nUsage: vellaro [OPTION...]\n"},
        {{"--setup", "now"}, 64, "", "vellaro: unknown option now\nUsage: vellaro [OPTION...]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess process;
        process.start(QStringLiteral(VELLARO_BINARY), c.arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        EXPECT_EQ(out.isEmpty(), c.out.isEmpty());
        EXPECT_TRUE(out.startsWith(c.out)) << out.constData();
        EXPECT_EQ(err.isEmpty(), c.err.isEmpty());
        EXPECT_TRUE(err.startsWith(c.err)) << err.constData();
        if (c.out.startsWith("Usage") || c.err.contains("Usage")) {
            for (const char* option :
                 {"--open-settings", "--setup", "--check-for-updates", "--quit", "--version"})
                EXPECT_TRUE((out + err).contains(option)) << option;
        }
    }
}

TEST_F(VellaroStart, AWindowManagerStartedLaterArmsTheMouseTrigger) {
    test::PrivateXSession display;
    ASSERT_TRUE(display.start());
    start(first_, firstLog_, {{QStringLiteral("DISPLAY"), display.display()}});
    ASSERT_TRUE(waitUntil([&] { return firstLog_.contains("Vellaro ready"); }, 30000))
        << firstLog_.constData();
    EXPECT_TRUE(firstLog_.contains("Mouse trigger configured but Window access is not granted"))
        << firstLog_.constData();
    EXPECT_FALSE(firstLog_.contains("Mouse trigger armed"));

    ASSERT_TRUE(display.startWindowManager());
    EXPECT_TRUE(waitUntil(
        [&] { return firstLog_.contains("Mouse trigger armed for the Forward button (9)"); },
        30000))
        << firstLog_.constData();
}

// The desktop's notification server, as far as the program uses it.
class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList received; // "summary: body"

    // Takes the session's notification name until this object goes.
    bool serve() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        served_ = bus.registerObject(path(), this, QDBusConnection::ExportAllSlots) &&
                  bus.registerService(name());
        return served_;
    }
    ~NotificationServer() override {
        if (!served_)
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(name());
        bus.unregisterObject(path());
    }

public Q_SLOTS:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        received << summary + QStringLiteral(": ") + body;
        return uint(received.size());
    }

private:
    static QString name() { return QStringLiteral("org.freedesktop.Notifications"); }
    static QString path() { return QStringLiteral("/org/freedesktop/Notifications"); }
    bool served_ = false;
};

// openbox holds Alt+Space and the session has no status area: the refusal
// reaches the desktop's notifications, once.
TEST_F(VellaroStart, ARefusedHotKeyWithoutAStatusAreaIsNotifiedOnce) {
    NotificationServer server;
    ASSERT_TRUE(server.serve());

    // Alt+Space, stored by an older install: openbox holds it.
    ASSERT_TRUE(test::VellaroHome::writeSettings(
        R"({"hotKeyCode": 49, "hotKeyModifiers": 2048, "hotKeyDisplay": "\u2325Space"})"));
    start(first_, firstLog_, {});
    ASSERT_TRUE(waitUntil([&] { return firstLog_.contains("Vellaro ready"); }, 30000))
        << firstLog_.constData();
    ASSERT_TRUE(firstLog_.contains("No status area")) << firstLog_.constData();
    ASSERT_TRUE(waitUntil([&] { return !server.received.isEmpty(); }));
    EXPECT_EQ(server.received,
              QStringList{"Vellaro: Alt+Space is taken by another app. Choose another "
                          "shortcut in Vellaro's settings: start Vellaro again, or choose "
                          "Settings… in its status menu."});
}

// A panel with a status area is running, and another program (IceWM's
// address bar, another radial menu) took Ctrl+Alt+Space and the Forward
// button first: the person is told all the same, in one notification.
TEST_F(VellaroStart, TriggersTakenFirstAreNotifiedWithAStatusArea) {
    NotificationServer server;
    ASSERT_TRUE(server.serve());

    ASSERT_TRUE(test::VellaroHome::writeSettings(
        R"({"hotKeyCode": 49, "hotKeyModifiers": 6144, "mouseTriggerButton": 4})"));
    test::FakeTrayManager tray;
    ASSERT_TRUE(tray.owns());
    test::XcbTestClient other;
    ASSERT_TRUE(
        other.grabKey(other.keycodeFor(0x20 /* space */), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    ASSERT_TRUE(other.grabButton(9, XCB_NONE));
    other.sync();

    startFirst();
    EXPECT_FALSE(firstLog_.contains("No status area")) << firstLog_.constData();
    ASSERT_TRUE(waitUntil([&] { return !server.received.isEmpty(); }));
    EXPECT_EQ(server.received,
              QStringList{"Vellaro: Ctrl+Alt+Space is taken by another app. The Forward "
                          "button (9) is taken by another app. Choose other triggers in "
                          "Vellaro's settings: start Vellaro again, or choose Settings… in its "
                          "status menu."});
}

// A Wayland session without XWayland: no X server at all. Started from a
// menu, nobody reads stderr; the desktop's notifications tell.
TEST_F(VellaroStart, AWaylandSessionWithoutAnXServerIsToldInANotification) {
    NotificationServer server;
    ASSERT_TRUE(server.serve());
    QProcess process;
    QByteArray log;
    start(process, log,
          {{QStringLiteral("DISPLAY"), QString()},
           {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0")},
           {QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland")},
           {QStringLiteral("QT_QPA_PLATFORM"), QString()}});
    // The notification server answers from this event loop while it waits.
    ASSERT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30000));
    log += process.readAll();
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(log.startsWith("vellaro: Wayland sessions are not supported")) << log.constData();
    EXPECT_EQ(log.count('\n'), 1) << log.constData();
    ASSERT_EQ(server.received.size(), 1) << server.received.join('\n').toStdString();
    EXPECT_TRUE(server.received[0].startsWith("Vellaro: Wayland sessions are not supported"))
        << server.received[0].toStdString();
}

// A headless Wayland compositor (weston) with its XWayland server.
class Weston {
public:
    Weston() {
        QStringList arguments{QStringLiteral("--backend=headless-backend.so"),
                              QStringLiteral("--socket=wayland-test"), QStringLiteral("--xwayland"),
                              QStringLiteral("--idle-time=0")};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process_, &QProcess::readyRead, [this] { log_ += process_.readAll(); });
        process_.start(QStringLiteral("weston"), arguments);
    }
    ~Weston() {
        process_.terminate();
        process_.waitForFinished(5000);
    }

    // XWayland's display, ":N", once weston announced it; empty if never.
    QString xDisplay() {
        static const QByteArray said = "xserver listening on display ";
        waitUntil([&] { return log_.contains(said); }, 30000);
        const qsizetype at = log_.indexOf(said);
        return at < 0
                   ? QString()
                   : QString::fromLatin1(log_.mid(at + said.size()).split('\n').front()).trimmed();
    }
    QString waylandDisplay() const { return runtime_.filePath(QStringLiteral("wayland-test")); }
    const QByteArray& log() const { return log_; }

private:
    QTemporaryDir runtime_;
    QProcess process_;
    QByteArray log_;
};

// Quits the copy on `display` and takes in the notifications it posted.
void quitAndCollect(QProcess& running, const QString& display) {
    QProcess quit;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    quit.setProcessEnvironment(env);
    quit.start(QStringLiteral(VELLARO_BINARY), {QStringLiteral("--quit")});
    EXPECT_TRUE(quit.waitForFinished(30000));
    EXPECT_TRUE(running.waitForFinished(30000));
    // Whatever it sent reached the bus before it ended; one round trip
    // later it has reached us too.
    QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.x"));
    QCoreApplication::processEvents();
}

// In a Wayland session, with Qt on its Wayland plug-in, every trigger fails:
// the person is told that, and only that.
TEST_F(VellaroStart, AWaylandSessionIsToldOnlyThat) {
    NotificationServer server;
    ASSERT_TRUE(server.serve());
    Weston weston;
    const QString xDisplay = weston.xDisplay();
    ASSERT_FALSE(xDisplay.isEmpty()) << weston.log().constData();

    test::VellaroHome::markSetupDone();
    start(first_, firstLog_,
          {{QStringLiteral("DISPLAY"), xDisplay},
           {QStringLiteral("WAYLAND_DISPLAY"), weston.waylandDisplay()},
           {QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland")},
           {QStringLiteral("QT_QPA_PLATFORM"), QString()}});
    ASSERT_TRUE(waitUntil([&] { return firstLog_.contains("Vellaro ready"); }, 30000))
        << firstLog_.constData();
    ASSERT_TRUE(waitUntil([&] { return !server.received.isEmpty(); })) << firstLog_.constData();
    quitAndCollect(first_, xDisplay);
    ASSERT_EQ(server.received.size(), 1) << server.received.join('\n').toStdString();
    EXPECT_TRUE(server.received[0].startsWith("Vellaro: Wayland sessions are not supported"))
        << server.received[0].toStdString();
}

// A WAYLAND_DISPLAY left behind by a nested compositor, in an X11 session on
// a plain X server: everything works, and nothing is said.
TEST_F(VellaroStart, AStrayWaylandDisplayOnX11SaysNothing) {
    NotificationServer server;
    ASSERT_TRUE(server.serve());
    Weston weston;
    ASSERT_FALSE(weston.xDisplay().isEmpty()) << weston.log().constData();

    const std::vector<std::pair<QString, QString>> sessions[] = {
        {{QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11")}},
        {{QStringLiteral("XDG_SESSION_TYPE"), QString()}},
    };
    for (auto changes : sessions) {
        SCOPED_TRACE((changes[0].first + '=' + changes[0].second).toStdString());
        changes.push_back({QStringLiteral("WAYLAND_DISPLAY"), weston.waylandDisplay()});
        test::VellaroHome::markSetupDone();
        QProcess vellaro;
        QByteArray log;
        start(vellaro, log, changes);
        ASSERT_TRUE(waitUntil([&] { return log.contains("Vellaro ready"); }, 30000))
            << log.constData();
        quitAndCollect(vellaro, qEnvironmentVariable("DISPLAY"));
        EXPECT_EQ(server.received, QStringList()) << log.constData();
        EXPECT_FALSE(log.contains("Wayland")) << log.constData();
    }
}

} // namespace
} // namespace vellaro

#include "VellaroStartTest.moc"
