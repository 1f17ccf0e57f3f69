// What the person is told when the program starts: triggers another
// program holds, with or without a status area, and a Wayland session.
#include "VellaroStart.h"

#include "support/FakeTrayManager.h"
#include "support/XcbTestClient.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace vellaro {
namespace {

using test::waitUntil;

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

#include "VellaroStartNoticesTest.moc"
