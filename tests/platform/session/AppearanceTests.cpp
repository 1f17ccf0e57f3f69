/*
 * Drives PortalAppearance against fake desktop-portal Settings objects served from a second
 * session-bus connection, and against gsettings programs run from a key file, a stalled mount or a
 * slow script. Each test builds the appearance through makeAppearance, which hands it the session
 * bus, an optional gsettings path and the fixture's manual scheduler. The test then waits on the
 * changed signal and checks colorScheme, reduceMotion or reduceTransparency. The fixture's
 * destructor withdraws any served portal and resets the application palette, so a dark palette or
 * a registered name from one test does not carry into the next.
 */
#include "platform/session/PortalAppearance.h"
#include "support/ManualScheduler.h"
#include "support/StalledMount.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

// The fake is registered under this well-known name and object path on the fake-portal connection,
// and the destructor uses the same two to withdraw it.
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The desktop portal's Settings interface, as far as the appearance reads it.
class FakePortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Returned by every ReadOne; tests set it before building an appearance. The cases read 1 as
    // dark, 2 as light and 0 as no preference.
    uint colorScheme = 0;

public Q_SLOTS:
    // The expectations fail the test if the appearance asks ReadOne for any other setting. The
    // reply wraps the uint once in a D-Bus variant.
    QDBusVariant ReadOne(const QString& nameSpace, const QString& key) {
        EXPECT_EQ(nameSpace, QStringLiteral("org.freedesktop.appearance"));
        EXPECT_EQ(key, QStringLiteral("color-scheme"));
        return QDBusVariant(colorScheme);
    }

Q_SIGNALS:
    // servePortal exports this with ExportAllSignals, so when a test emits it the appearance
    // receives it over the bus as the portal's change notice.
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
};

// Portals before version 2 have only Read(), which wraps the value twice.
class OldFakePortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // This fake has no ReadOne slot, so Read is the only way to get this value.
    uint colorScheme = 0;

public Q_SLOTS:
    // Both arguments are ignored. The reply is a variant holding a variant holding the uint: the
    // double wrapping that the older Read reply carries.
    QDBusVariant Read(const QString&, const QString&) {
        return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
    }
};

// A second connection to the session bus plays the portal, so calls really
// travel through the bus.
class PortalFixture : public ::testing::Test {
protected:
    // A named private connection, separate from QDBusConnection::sessionBus(), so the service it
    // registers is a distinct bus peer that the appearance reaches through the bus daemon.
    PortalFixture()
        : portalBus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                  QStringLiteral("fake-portal"))) {}
    // The object is unregistered, then the name, and then the named connection is dropped so the
    // next test can connect again under the same name. Resetting the palette keeps one case's dark
    // palette out of the next test.
    ~PortalFixture() override {
        portalBus.unregisterObject(portalPath);
        portalBus.unregisterService(portalService);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
        QGuiApplication::setPalette(QPalette());
    }

    // ASSERT_TRUE inside a void helper returns only from the helper, so the calling test records
    // the failure but keeps running. The object is registered before the name, so the name never
    // appears on the bus without its interface.
    void servePortal(QObject* settings) {
        ASSERT_TRUE(portalBus.isConnected());
        ASSERT_TRUE(portalBus.registerObject(portalPath, settings,
                                             QDBusConnection::ExportAllSlots |
                                                 QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(portalBus.registerService(portalService));
    }

    // Only Window and WindowText are set. The tests expect the appearance to read the first colour
    // pair as dark and the second as light.
    static void useDarkPalette(bool dark) {
        QPalette palette;
        palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(240, 240, 240));
        palette.setColor(QPalette::WindowText, dark ? QColor(230, 230, 230) : QColor(20, 20, 20));
        QGuiApplication::setPalette(palette);
    }

    // An empty gsettings path is passed through unchanged; tests that use it expect reduceMotion
    // to stay false. The appearance's time-outs are driven by the fixture's scheduler, which the
    // last test advances by hand.
    std::unique_ptr<PortalAppearance> makeAppearance(const QString& gsettings = {}) {
        return std::make_unique<PortalAppearance>(QDBusConnection::sessionBus(), gsettings,
                                                  scheduler);
    }

    QDBusConnection portalBus;
    test::ManualScheduler scheduler;
};

TEST_F(PortalFixture, ThePortalsPreferenceWinsOverThePalette) {
    struct Case {
        uint portalValue;
        bool darkPalette;
        ColorScheme expected;
    };
    const Case cases[] = {
        {1, false, ColorScheme::dark},
        {2, true, ColorScheme::light},
        {0, true, ColorScheme::dark}, // no preference: the palette decides
        {0, false, ColorScheme::light},
    };
    FakePortalSettings portal;
    servePortal(&portal);
    for (const Case& c : cases) {
        portal.colorScheme = c.portalValue;
        useDarkPalette(c.darkPalette);
        // A fresh appearance is built for each case, because the portal value is read as the
        // appearance starts, and the case then waits for the change that this read brings.
        auto appearance = makeAppearance();
        // When the portal has no preference there is no change to wait for: the palette already
        // decides, so colorScheme is checked at once.
        if (c.portalValue != 0) {
            // The spy exists before the event loop runs, so a changed signal caused by the portal
            // reply cannot be missed.
            QSignalSpy changed(appearance.get(), &Appearance::changed);
            ASSERT_TRUE(changed.wait(5000)) << c.portalValue;
        }
        EXPECT_EQ(appearance->colorScheme(), c.expected) << c.portalValue;
    }
}

TEST_F(PortalFixture, FollowsThePortalsChangeSignal) {
    FakePortalSettings portal;
    portal.colorScheme = 2;
    servePortal(&portal);
    auto appearance = makeAppearance();
    QSignalSpy changed(appearance.get(), &Appearance::changed);
    // The first wait covers the initial read of 2. Each SettingChanged emitted after that should
    // produce another changed signal to wait for.
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(appearance->colorScheme(), ColorScheme::light);

    Q_EMIT portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                 QStringLiteral("color-scheme"), QDBusVariant(1u));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(appearance->colorScheme(), ColorScheme::dark);

    // A setting from the GNOME interface namespace rather than the appearance one:
    // enable-animations set to false is expected to turn reduceMotion on.
    Q_EMIT portal.SettingChanged(QStringLiteral("org.gnome.desktop.interface"),
                                 QStringLiteral("enable-animations"), QDBusVariant(false));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_TRUE(appearance->reduceMotion());
}

TEST_F(PortalFixture, AnOlderPortalIsReadThroughRead) {
    OldFakePortalSettings portal;
    portal.colorScheme = 1;
    servePortal(&portal);
    auto appearance = makeAppearance();
    QSignalSpy changed(appearance.get(), &Appearance::changed);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(appearance->colorScheme(), ColorScheme::dark);
}

TEST_F(PortalFixture, WithoutAPortalThePaletteDecides) {
    // No servePortal call here, so nothing owns the portal name. The scheme comes from the palette
    // at once, with no changed signal awaited.
    for (bool dark : {true, false}) {
        useDarkPalette(dark);
        auto appearance = makeAppearance();
        EXPECT_EQ(appearance->colorScheme(), dark ? ColorScheme::dark : ColorScheme::light);
        EXPECT_FALSE(appearance->reduceMotion());
        EXPECT_FALSE(appearance->reduceTransparency());
    }
}

// GNOME's enable-animations, read with the real gsettings from a key file.
TEST_F(PortalFixture, ReduceMotionFollowsGnomeAnimations) {
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    // Skips rather than fails on machines without gsettings.
    if (gsettings.isEmpty())
        GTEST_SKIP() << "gsettings is not installed";
    // GLib's keyfile backend reads XDG_CONFIG_HOME/glib-2.0/settings/keyfile. The gsettings child
    // inherits this variable, and the test unsets it at its end.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + "/glib-2.0/settings";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile keyfile(folder + "/keyfile");
    ASSERT_TRUE(keyfile.open(QIODevice::WriteOnly));
    // Group names are schema paths written with slashes. false here is the value that should turn
    // reduceMotion on.
    keyfile.write("[org/gnome/desktop/interface]\nenable-animations=false\n");
    keyfile.close();

    auto appearance = makeAppearance(gsettings);
    QSignalSpy changed(appearance.get(), &Appearance::changed);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_TRUE(appearance->reduceMotion());

    // A program that is not there leaves motion on.
    auto missing = makeAppearance(QStringLiteral("/nonexistent/gsettings"));
    // For a program path that does not exist, no changed signal arrives within 300 ms and
    // reduceMotion keeps its default of false.
    QSignalSpy none(missing.get(), &Appearance::changed);
    EXPECT_FALSE(none.wait(300));
    EXPECT_FALSE(missing->reduceMotion());
    qunsetenv("GSETTINGS_BACKEND");
}

// gsettings by name is looked for on PATH, where a folder may sit on a mount
// that stopped answering: making the appearance waits for none of it, and
// GNOME's setting is read once the mount answers. (Searched on the main
// thread, the appearance would not be made while the mount stalls.)
TEST_F(PortalFixture, AStalledFolderOnPathHoldsNothing) {
    // The script prints false, as gsettings would for enable-animations.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile script(folder.filePath(QStringLiteral("gsettings")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho false\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    test::StalledMount mount(folder.filePath(QStringLiteral("stalled")));
    ASSERT_TRUE(mount.isMounted()) << mount.error().toStdString();
    const QByteArray path = qgetenv("PATH");
    // The stalled mount comes first and the script's folder second, so a search for gsettings by
    // name reaches the stalled folder before the working one.
    qputenv("PATH", QFile::encodeName(mount.path() + QLatin1Char(':') + folder.path()));

    auto appearance = makeAppearance(QStringLiteral("gsettings"));
    // Three short turns of the event loop, about 150 ms in all, during which the appearance keeps
    // answering with its default.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(appearance->reduceMotion());

    // Once the mount answers, the search can reach the script, whose output should switch
    // reduceMotion on; waitUntil polls for that.
    mount.release();
    EXPECT_TRUE(test::waitUntil([&] { return appearance->reduceMotion(); }));
    qputenv("PATH", path);
}

// The time-out that stops a slow gsettings must not outlive the appearance.
TEST_F(PortalFixture, AGoneAppearanceLeavesNoTimeOutBehind) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString slow = folder.filePath(QStringLiteral("slow-gsettings"));
    QFile script(slow);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // exec replaces the shell with sleep, so the process stays alive for 30 s, far past the
    // time-out.
    script.write("#!/bin/sh\nexec sleep 30\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    auto appearance = makeAppearance(slow);
    // The appearance is destroyed while the slow gsettings is still running and its time-out is
    // still pending.
    appearance.reset();
    // Under AddressSanitizer a time-out that still holds the process fails here.
    scheduler.advance(std::chrono::milliseconds(PortalAppearance::timeoutMs * 2));
}

} // namespace
} // namespace vellaro

#include "AppearanceTests.moc"
