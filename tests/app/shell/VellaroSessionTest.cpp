// The real program in the private session: the hot key and the Forward button
// open the dial over an xterm, the middle button still pastes there, a held trigger released over a
// wedge opens its fan, Escape closes, and the xterm never sees the trigger or Escape. The program's
// debug lines (QT_LOGGING_RULES) tell what the dial did.
#include "HeldHotKeyFan.h"
#include "StandardDialPoints.h"
#include "model/SectionKind.h"
#include "platform/time/QtScheduler.h"
#include "platform/windows/X11WindowSystem.h"
#include "support/GeometryPrinters.h"
#include "support/LoggedProgram.h"
#include "support/RunProgram.h"
#include "support/StalledMount.h"
#include "support/VellaroHome.h"
#include "support/WaitUntil.h"
#include "support/WriteTextFile.h"
#include "support/XcbTestClient.h"
#include "support/XtermFrame.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace vellaro {
namespace {

using test::waitUntil;
const auto run = test::runProgram;
using test::VellaroHome;
using test::xdotool;

QString number(int value) {
    return QString::number(value);
}

class VellaroSession : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(VellaroHome::settingsFile()); // each test starts from the defaults
        VellaroHome::markSetupDone();
        typed = QDir::temp().filePath("typed");
        // The window the user works in: whatever reaches it ends in `typed`.
        xterm.start("xterm",
                    {"-geometry", "100x40+20+20", "-title", "vellaro-target", "-e", "sh", "-c",
                     QStringLiteral("stty raw -echo; exec cat -v > '%1'").arg(typed)});
        ASSERT_TRUE(xterm.waitForStarted());
        ASSERT_TRUE(waitUntil([&] {
            window = run("xdotool", {"search", "--name", "vellaro-target"}).section('\n', 0, 0);
            return !window.isEmpty() && QFile::exists(typed);
        }));
        xdotool({"windowactivate", "--sync", window});
        const QString geometry = run("xdotool", {"getwindowgeometry", "--shell", window});
        const auto value = [&](const char* key) {
            return QRegularExpression(QStringLiteral("%1=(-?\\d+)").arg(key))
                .match(geometry)
                .captured(1)
                .toInt();
        };
        centre = QPoint(value("X") + value("WIDTH") / 2, value("Y") + value("HEIGHT") / 2);
    }

    void TearDown() override {
        if (vellaro.state() != QProcess::NotRunning) {
            vellaro.terminate();
            vellaro.waitForFinished(5000);
        }
        xterm.kill();
        xterm.waitForFinished(5000);
    }

    // Alt+Space, the window-menu key that the session's window manager
    // (openbox) holds, as an older install may still have stored it.
    static void configureHotKeyAltSpace() {
        ASSERT_TRUE(VellaroHome::writeSettings(
            R"({"version": 2, "hotKeyCode": 49, "hotKeyModifiers": 2048,
                "hotKeyDisplay": "\u2325Space"})"));
    }

    QByteArray typedText() const {
        QFile file(typed);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void startVellaro(QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) {
        env.insert("QT_LOGGING_RULES", "vellaro.overlay.debug=true;vellaro.app.debug=true;"
                                       "vellaro.radial.debug=true;vellaro.apps.debug=true");
        ASSERT_TRUE(
            test::startLogged(vellaro, log, env, QStringLiteral(VELLARO_BINARY), "Vellaro ready"))
            << log.constData();
    }

    int count(const char* line) const { return static_cast<int>(log.count(line)); }
    bool logged(const QByteArray& line, int times = 1) {
        return waitUntil([&] { return log.count(line) >= times; });
    }

    // Types `sentinel` into the xterm and waits until it arrives, so all
    // that reached the xterm before it has arrived too.
    QByteArray typedUpTo(char sentinel) {
        xdotool({"windowactivate", "--sync", window});
        xdotool({"type", QString(QChar(sentinel))});
        QByteArray text;
        waitUntil([&] { return (text = typedText()).endsWith(sentinel); });
        return text;
    }

    // The program, still running, starts quitting on SIGTERM while `mount`
    // stalls; then the mount answers and the program's end is waited for.
    void quitWhileStalled(test::StalledMount& mount) {
        EXPECT_EQ(vellaro.state(), QProcess::Running);
        vellaro.terminate();
        EXPECT_TRUE(waitUntil([&] { return log.contains("Quitting on SIGTERM"); }, 10000));
        mount.release();
        vellaro.waitForFinished(10000);
    }

    void pointAt(QPoint point) { xdotool({"mousemove", number(point.x()), number(point.y())}); }

    // The hot key opens the dial for the `press`th time and Escape closes
    // it; then another program gets the keyboard and the pointer at once.
    void expectDialThenAFreeDesktop(int press) {
        pointAt(centre);
        xdotool({"key", "ctrl+alt+space"});
        ASSERT_TRUE(logged("posted \"vellaroOverlayDidShow\"", press)) << log.constData();
        xdotool({"key", "Escape"});
        ASSERT_TRUE(logged("posted \"vellaroOverlayDidHide\"", press)) << log.constData();
        EXPECT_TRUE(test::XcbTestClient().getsBothGrabsWithin(2000)) << log.constData();
    }

    // Opens the dial and chooses the first item of the fan of `section`
    // from the keyboard; the dial closes.
    void chooseFirstItemOf(int section, int press) {
        pointAt(centre);
        xdotool({"key", "ctrl+alt+space"});
        ASSERT_TRUE(logged("posted \"vellaroOverlayDidShow\"", press)) << log.constData();
        for (int step = 0; step <= section; ++step)
            xdotool({"key", "Right"});
        ASSERT_TRUE(logged(QStringLiteral("ring, section %1 hovered").arg(section).toUtf8()))
            << log.constData();
        xdotool({"key", "Return"});
        ASSERT_TRUE(logged(QStringLiteral("-> fan of section %1 open").arg(section).toUtf8()))
            << log.constData();
        xdotool({"key", "Right"});
        xdotool({"key", "Return"});
        ASSERT_TRUE(logged("posted \"vellaroOverlayDidHide\"", press)) << log.constData();
    }

    // SIGTERM reaches the program and it quits while `mount` still stalls.
    void expectQuitWhile(test::StalledMount& mount) {
        EXPECT_EQ(vellaro.state(), QProcess::Running);
        vellaro.terminate();
        EXPECT_TRUE(waitUntil([&] { return log.contains("Quitting on SIGTERM"); }, 10000));
        mount.release();
        EXPECT_TRUE(vellaro.state() == QProcess::NotRunning || vellaro.waitForFinished(10000));
    }

    QString typed;
    QProcess xterm;
    QProcess vellaro;
    QByteArray log;
    QString window;
    QPoint centre;
};

TEST_F(VellaroSession, TriggersOpenTheDialAndNeverReachTheWindowBelow) {
    // First the xterm alone takes a key and pastes on a middle click, so
    // the check at the end would see a leak.
    QGuiApplication::clipboard()->setText("PASTED", QClipboard::Selection);
    pointAt(centre);
    xdotool({"click", "2"});
    ASSERT_TRUE(waitUntil([&] { return typedText().contains("PASTED"); }));
    const QByteArray before = typedUpTo('a');
    ASSERT_TRUE(before.endsWith("PASTEDa")) << before.constData();

    startVellaro();
    const QByteArray shownAt =
        QStringLiteral("dial shown, centre %1 %2").arg(centre.x()).arg(centre.y()).toUtf8();

    // The hot key held 400 ms, released over the wedge below the centre.
    pointAt(centre);
    xdotool({"keydown", "ctrl+alt+space"});
    ASSERT_TRUE(logged("posted \"vellaroOverlayDidShow\"")) << log.constData();
    EXPECT_TRUE(log.contains(shownAt)) << log.constData();
    const QString panel =
        run("xdotool", {"search", "--name", "^Vellaro Dial$"}).section('\n', 0, 0);
    ASSERT_FALSE(panel.isEmpty());
    const QString frame = run("xwininfo", {"-id", panel});
    EXPECT_TRUE(frame.contains("Map State: IsViewable")) << frame.toStdString();
    const auto field = [&](const char* label) {
        return QRegularExpression(QStringLiteral("%1:\\s+(-?\\d+)").arg(label))
            .match(frame)
            .captured(1)
            .toInt();
    };
    EXPECT_EQ(field("Absolute upper-left X") + field("Width") / 2, centre.x());
    EXPECT_EQ(field("Absolute upper-left Y") + field("Height") / 2, centre.y());

    pointAt(centre + QPoint(0, 90));
    QThread::msleep(400); // the hold itself, longer than the 300 ms gesture hold
    xdotool({"keyup", "space", "alt", "ctrl"});
    EXPECT_TRUE(logged("dial trigger released -> fan of section 3 open")) << log.constData();

    // Escape goes back to the ring, then closes.
    xdotool({"key", "Escape"});
    xdotool({"key", "Escape"});
    ASSERT_TRUE(logged("posted \"vellaroOverlayDidHide\"")) << log.constData();

    // The Forward button (X button 9): a tap leaves the dial open, Escape
    // closes it.
    pointAt(centre);
    xdotool({"click", "9"});
    ASSERT_TRUE(logged("posted \"vellaroOverlayDidShow\"", 2)) << log.constData();
    EXPECT_EQ(count("posted \"vellaroOverlayDidHide\""), 1);
    xdotool({"key", "Escape"});
    ASSERT_TRUE(logged("posted \"vellaroOverlayDidHide\"", 2)) << log.constData();

    EXPECT_EQ(typedUpTo('z'), before + 'z') << log.constData();
    EXPECT_EQ(vellaro.state(), QProcess::Running);
}

// Downloads and Desktop on a network share that stopped answering: the hot
// key opens the dial, its files fan too, and once it closes another
// program can take the keyboard and pointer at once.
TEST_F(VellaroSession, AStalledDownloadsFolderNeitherHoldsTheDialNorTheDesktop) {
    test::StalledMount mount(QDir::temp().filePath("share"));
    ASSERT_TRUE(mount.isMounted()) << mount.error().toStdString();
    const QString configHome = QProcessEnvironment::systemEnvironment().value("XDG_CONFIG_HOME");
    ASSERT_TRUE(QDir().mkpath(configHome));
    ASSERT_TRUE(test::writeTextFile(configHome + "/user-dirs.dirs",
                                    "XDG_DOWNLOAD_DIR=\"" + mount.path().toUtf8() +
                                        "/Downloads\"\nXDG_DESKTOP_DIR=\"" + mount.path().toUtf8() +
                                        "/Desktop\"\n"));
    startVellaro();

    for (int press = 1; press <= 2; ++press) {
        pointAt(centre);
        xdotool({"key", "ctrl+alt+space"});
        ASSERT_TRUE(logged("posted \"vellaroOverlayDidShow\"", press)) << log.constData();
        xdotool({"key", "Escape"});
        ASSERT_TRUE(logged("posted \"vellaroOverlayDidHide\"", press)) << log.constData();
        EXPECT_TRUE(test::XcbTestClient().getsBothGrabsWithin(2000)) << log.constData();
    }
    quitWhileStalled(mount);
}

// The screenshot folder on a share that stopped answering, clicked again and
// again: the person is told it is not answering, and what touches other
// folders (Empty Trash, the app picker's list) still works.
TEST_F(VellaroSession, AStalledScreenshotFolderHoldsOnlyItsOwnWork) {
    test::StalledMount mount(QDir::temp().filePath("share"), {"Pictures", "Screenshots"});
    ASSERT_TRUE(mount.isMounted()) << mount.error().toStdString();
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    const QString configHome = system.value("XDG_CONFIG_HOME");
    const QString dataHome = system.value("XDG_DATA_HOME");
    ASSERT_TRUE(
        test::writeTextFile(configHome + "/user-dirs.dirs",
                            "XDG_PICTURES_DIR=\"" + mount.path().toUtf8() + "/Pictures\"\n"));
    // A screenshot tool to find; the folder never lets it start.
    const QString tools = QDir::temp().filePath("tools");
    ASSERT_TRUE(test::writeTextFile(tools + "/scrot", "#!/bin/sh\nexit 0\n"));
    QFile::setPermissions(tools + "/scrot", QFile::ReadOwner | QFile::ExeOwner);
    // A trash to empty, an app to list, and no pins: the apps fan holds
    // only Add App.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(
            test::writeTextFile(dataHome + QStringLiteral("/Trash/files/old-%1.txt").arg(i), "x"));
    ASSERT_TRUE(test::writeTextFile(dataHome + "/applications/fixture-editor.desktop",
                                    "[Desktop Entry]\nType=Application\nName=Fixture Editor\n"
                                    "Exec=true\n"));
    ASSERT_TRUE(
        test::writeTextFile(dataHome + "/Vellaro/apps.json", R"({"pinned": [], "version": 1})"));

    QProcessEnvironment env = system;
    env.insert("PATH", tools + ":" + system.value("PATH"));
    env.insert("QT_LOGGING_RULES", "vellaro.overlay.debug=true;vellaro.app.debug=true;"
                                   "vellaro.radial.debug=true;vellaro.apps.debug=true");
    ASSERT_TRUE(
        test::startLogged(vellaro, log, env, QStringLiteral(VELLARO_BINARY), "Vellaro ready"))
        << log.constData();

    const auto& sections = standardSections();
    const auto indexOf = [&](SectionKind kind) {
        return std::int64_t(std::find(sections.begin(), sections.end(), kind) - sections.begin());
    };
    const RadialLayout layout = RadialLayout::standard(std::int64_t(sections.size()))
                                    ->scaled(scaleFactor(MenuScale::standard));
    const QPoint dialCentre(720, 450); // the screen's middle: the fan needs no offset
    const Point middle{double(dialCentre.x()), double(dialCentre.y())};
    const auto at = [](Point p) { return QPoint(qRound(p.x), qRound(p.y)); };
    int shown = 0;
    // Opens the section's fan with a held hot key and clicks its item, as a
    // person does; then another client can take the keyboard and pointer.
    const auto clickItem = [&](SectionKind kind, std::int64_t item, std::int64_t count) {
        const std::int64_t section = indexOf(kind);
        const QByteArray fanOpen =
            QStringLiteral("dial trigger released -> fan of section %1 open").arg(section).toUtf8();
        const int opened = int(log.count(fanOpen));
        pointAt(dialCentre);
        xdotool({"keydown", "ctrl+alt+space"});
        ASSERT_TRUE(logged("posted \"vellaroOverlayDidShow\"", ++shown)) << log.constData();
        pointAt(at(layout.wedgeCenter(section, middle)));
        QThread::msleep(400); // a held trigger, longer than the gesture hold
        xdotool({"keyup", "space", "alt", "ctrl"});
        ASSERT_TRUE(logged(fanOpen, opened + 1)) << log.constData();
        pointAt(at(layout.fanItemCenter(section, item, count, 0, middle)));
        xdotool({"click", "1"});
        ASSERT_TRUE(logged("posted \"vellaroOverlayDidHide\"", shown)) << log.constData();
        EXPECT_TRUE(test::XcbTestClient().getsBothGrabsWithin(2000)) << log.constData();
    };
    constexpr std::int64_t actionsCount = 8; // Screenshot Area first, Empty Trash last
    // The person reads each alert and presses Return, as the dial closes
    // when one comes up.
    const auto readAlerts = [] {
        for (const QString& alert :
             run("xdotool", {"search", "--onlyvisible", "--name", "^Vellaro$"})
                 .split('\n', Qt::SkipEmptyParts)) {
            xdotool({"windowactivate", "--sync", alert});
            xdotool({"key", "Return"});
        }
        return waitUntil([] {
            return run("xdotool", {"search", "--onlyvisible", "--name", "^Vellaro$"}).isEmpty();
        });
    };
    const auto told = [&] { return int(log.count("Screenshot failed: ")); };
    const auto answered = [&] { return told() + int(log.count("Screenshot dropped: ")); };
    const QByteArray notAnswering =
        "Screenshot failed: the folder " + mount.path().toUtf8() + "/Pictures is not answering";

    // The first click waits on the share until it is late; the person is
    // told, and each later click is answered at once.
    for (int click = 1; click <= 9; ++click) {
        const int toldBefore = told();
        ASSERT_NO_FATAL_FAILURE(clickItem(SectionKind::actions, 0, actionsCount));
        ASSERT_TRUE(waitUntil([&] { return answered() == click; })) << log.constData();
        if (told() > toldBefore) {
            ASSERT_TRUE(waitUntil([] {
                return !run("xdotool", {"search", "--onlyvisible", "--name", "^Vellaro$"})
                            .isEmpty();
            })) << log.constData();
            ASSERT_TRUE(readAlerts());
        }
    }
    EXPECT_TRUE(log.contains(notAnswering)) << log.constData();
    EXPECT_EQ(log.count(notAnswering), told()) << log.constData();

    // Empty Trash: the home trash empties; the share is named as left out.
    ASSERT_NO_FATAL_FAILURE(clickItem(SectionKind::actions, actionsCount - 1, actionsCount));
    EXPECT_TRUE(waitUntil([&] { return QDir(dataHome + "/Trash/files").isEmpty(); }))
        << log.constData();
    ASSERT_TRUE(logged("Empty Trash could not reach")) << log.constData();
    ASSERT_TRUE(waitUntil([] {
        return !run("xdotool", {"search", "--onlyvisible", "--name", "^Vellaro$"}).isEmpty();
    })) << log.constData();
    ASSERT_TRUE(readAlerts());

    // Add App: the picker opens and lists the installed apps.
    ASSERT_NO_FATAL_FAILURE(clickItem(SectionKind::apps, 0, 1));
    EXPECT_TRUE(waitUntil([&] {
        return !run("xdotool", {"search", "--name", "^Add Apps to Vellaro$"}).isEmpty();
    })) << log.constData();
    EXPECT_TRUE(waitUntil([&] {
        return QRegularExpression("Installed apps: [1-9]").match(QString::fromUtf8(log)).hasMatch();
    })) << log.constData();

    quitWhileStalled(mount);
}

// A folder of installed applications, the user's or one of XDG_DATA_DIRS, on
// a share that stops answering after the program started: Capture Setup
// captures with what is known and says which folder did not answer, and the
// dial and the desktop stay free meanwhile.
class StalledApplicationsSession : public VellaroSession,
                                   public ::testing::WithParamInterface<bool> {
protected:
    // The folder the mount shows: one desktop entry, for an xterm.
    void SetUp() override {
        VellaroSession::SetUp();
        // Each starts without the workspaces and pins an earlier one kept.
        for (const char* kept : {"/Vellaro/workspaces.json", "/Vellaro/apps.json"})
            QFile::remove(dataHome() + kept);
        ASSERT_TRUE(test::writeTextFile(shown.path() + "/applications/vellaro-fixture-term.desktop",
                                        "[Desktop Entry]\nType=Application\nName=Fixture Term\n"
                                        "Exec=xterm -T \"Vellaro Pinned Term\"\n"));
    }
    void TearDown() override {
        const QString pids =
            run("xdotool", {"search", "--name", "Vellaro Pinned Term", "getwindowpid", "%@"});
        for (const QString& pid : pids.split('\n', Qt::SkipEmptyParts))
            run("kill", {pid.trimmed()});
        VellaroSession::TearDown();
    }

    static QString dataHome() {
        return QProcessEnvironment::systemEnvironment().value("XDG_DATA_HOME");
    }

    QTemporaryDir shown;
};

TEST_P(StalledApplicationsSession, CaptureSetupGoesAheadAndSaysWhatIsNotAnswering) {
    const bool inDataDirs = GetParam();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    std::unique_ptr<test::StalledMount> mount;
    if (inDataDirs) {
        mount = std::make_unique<test::StalledMount>(test::StalledMount::Mirror{shown.path()},
                                                     QDir::temp().filePath("apps-share"));
        env.insert("XDG_DATA_DIRS", mount->path() + ":/usr/local/share:/usr/share");
    } else {
        mount = std::make_unique<test::StalledMount>(
            test::StalledMount::Mirror{shown.path() + "/applications"},
            dataHome() + "/applications");
    }
    ASSERT_TRUE(mount->isMounted()) << mount->error().toStdString();
    startVellaro(env);
    mount->stall();

    chooseFirstItemOf(0, 1); // Capture Setup
    QString prompt;
    ASSERT_TRUE(waitUntil([&] {
        prompt = run("xdotool", {"search", "--name", "^Capture Workspace$"}).section('\n', 0, 0);
        return !prompt.isEmpty();
    })) << log.constData();
    xdotool({"windowactivate", "--sync", prompt});
    xdotool({"key", "Return"});
    const QByteArray stalled =
        (inDataDirs ? mount->path() + "/applications" : mount->path()).toUtf8();
    EXPECT_TRUE(logged(stalled + " is not answering: the windows were read without the "
                                 "applications listed there"))
        << log.constData();
    EXPECT_TRUE(logged("Captured workspace Workspace 1")) << log.constData();

    expectDialThenAFreeDesktop(2);
    expectQuitWhile(*mount);
}

// The pinned app's desktop file is in the user's folder on that share: the
// click launches it, and nothing the launch brings about (its window coming
// to the front) waits for the share.
TEST_F(StalledApplicationsSession, APinnedAppWhoseEntryStallsLaunchesAndHoldsNothing) {
    test::StalledMount mount(test::StalledMount::Mirror{shown.path() + "/applications"},
                             dataHome() + "/applications");
    ASSERT_TRUE(mount.isMounted()) << mount.error().toStdString();
    const QString entry = mount.path() + "/vellaro-fixture-term.desktop";
    ASSERT_TRUE(test::writeTextFile(
        dataHome() + "/Vellaro/apps.json",
        QStringLiteral(
            R"({"pinned": [{"bundleID": "vellaro-fixture-term", "name": "Pinned Term",
                          "path": "%1"}], "version": 1})")
            .arg(entry)
            .toUtf8()));
    startVellaro();
    ASSERT_TRUE(logged(("Pinned app vellaro-fixture-term read from " + entry).toUtf8()))
        << log.constData();
    mount.stall();

    chooseFirstItemOf(2, 1); // the pin
    ASSERT_TRUE(waitUntil([] {
        return !run("xdotool", {"search", "--name", "Vellaro Pinned Term"}).isEmpty();
    })) << log.constData();
    EXPECT_TRUE(logged((mount.path() + " is not answering").toUtf8())) << log.constData();

    expectDialThenAFreeDesktop(2);
    expectQuitWhile(mount);
}

INSTANTIATE_TEST_SUITE_P(Folders, StalledApplicationsSession, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "InXdgDataDirs" : "InTheUsersDataHome";
                         });

// Icons another program names are looked up off the main thread. With an
// icon folder that does not answer, the apps fan and the add-apps picker
// show placeholders, and neither the dial, the grabs nor quitting wait for
// them.
TEST_F(VellaroSession, AStalledIconFolderHoldsNeitherThePickerTheDialNorQuit) {
    const QString dataHome = QProcessEnvironment::systemEnvironment().value("XDG_DATA_HOME");
    const struct {
        const char* what;
        QString mountPoint;
    } cases[] = {
        {"the home's icon folder", QDir::home().filePath(".icons")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        test::StalledMount mount(c.mountPoint);
        ASSERT_TRUE(mount.isMounted()) << mount.error().toStdString();
        // One pinned app whose icon comes from the theme, so the fan asks at start.
        const QString entry = dataHome + "/applications/vellaro-test-terminal.desktop";
        ASSERT_TRUE(test::writeTextFile(entry, "[Desktop Entry]\nType=Application\nName=Test "
                                               "Terminal\nExec=xterm\nIcon=utilities-terminal\n"));
        ASSERT_TRUE(test::writeTextFile(
            QFileInfo(VellaroHome::settingsFile()).path() + "/apps.json",
            R"({"pinned": [{"bundleID": "vellaro-test-terminal", "name": "Test Terminal", "path": ")" +
                entry.toUtf8() + R"("}], "version": 1})"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The pointer's cursor theme is read by libXcursor, on the thread
        // that sets a cursor, from the home's icon folders too: here it
        // comes from the system's.
        env.insert("XCURSOR_PATH", "/usr/share/icons");
        startVellaro(env);

        // "Add App", the fan's second item after the pin, opens the picker.
        const auto& sections = standardSections();
        const auto appsSection =
            std::find(sections.begin(), sections.end(), SectionKind::apps) - sections.begin();
        const RadialLayout layout = RadialLayout::standard(std::int64_t(sections.size()))
                                        ->scaled(scaleFactor(MenuScale::standard));
        const QPoint dialCentre(720, 450);
        const auto at = [](Point p) { return QPoint(qRound(p.x), qRound(p.y)); };
        const Point middle{double(dialCentre.x()), double(dialCentre.y())};
        pointAt(dialCentre);
        xdotool({"keydown", "ctrl+alt+space"});
        ASSERT_TRUE(logged("posted \"vellaroOverlayDidShow\"")) << log.constData();
        pointAt(at(layout.wedgeCenter(appsSection, middle)));
        QThread::msleep(400); // a held trigger, longer than the gesture hold
        xdotool({"keyup", "space", "alt", "ctrl"});
        ASSERT_TRUE(logged(QStringLiteral("dial trigger released -> fan of section %1 open")
                               .arg(appsSection)
                               .toUtf8()))
            << log.constData();
        pointAt(at(layout.fanItemCenter(appsSection, 1, 2, 0, middle)));
        xdotool({"click", "1"});
        ASSERT_TRUE(logged("posted \"vellaroOverlayDidHide\"")) << log.constData();
        QString picker;
        EXPECT_TRUE(waitUntil([&] {
            picker = run("xdotool", {"search", "--name", "Add Apps to Vellaro"});
            return !picker.isEmpty();
        })) << log.constData();

        // With the picker open and its icons not in, the dial opens at each
        // press and another program gets both grabs as soon as it closes.
        for (int press = 2; press <= 3; ++press)
            expectDialThenAFreeDesktop(press);
        EXPECT_EQ(vellaro.state(), QProcess::Running);
        vellaro.terminate();
        EXPECT_TRUE(waitUntil([&] { return log.contains("Quitting on SIGTERM"); }, 10000));
        mount.release();
        EXPECT_TRUE(vellaro.waitForFinished(10000));
        QFile::remove(entry);
    }
}

// The open dial from the keyboard at a person's pace, 0.3 s between keys:
// each arrow reaches the next section, none opens a fan by itself, and
// Return opens the section reached.
TEST_F(VellaroSession, ArrowsReachEverySectionOfTheLiveDialInOrder) {
    startVellaro();
    pointAt(centre);
    xdotool({"key", "ctrl+alt+space"}); // a tap: the dial stays open
    ASSERT_TRUE(logged("posted \"vellaroOverlayDidShow\"")) << log.constData();
    const int sections = int(standardSections().size());
    ASSERT_EQ(sections, 6);
    for (int section = 0; section < sections; ++section) {
        xdotool({"key", "Right"});
        ASSERT_TRUE(logged(
            QStringLiteral("dial key Right -> ring, section %1 hovered").arg(section).toUtf8()))
            << log.constData();
        QThread::msleep(300); // a person's pace: longer than the hover delay
    }
    EXPECT_FALSE(log.contains("-> fan of section")) << log.constData();
    xdotool({"key", "Return"});
    EXPECT_TRUE(logged(
        QStringLiteral("dial key Return -> fan of section %1 open").arg(sections - 1).toUtf8()))
        << log.constData();
    xdotool({"key", "Escape"});
    xdotool({"key", "Escape"});
    EXPECT_TRUE(logged("posted \"vellaroOverlayDidHide\"")) << log.constData();
}

TEST_F(VellaroSession, HotKeyTakenByTheDesktopIsReported) {
    configureHotKeyAltSpace();
    startVellaro();
    EXPECT_TRUE(log.contains("Could not register hot key (status -9878)")) << log.constData();
    EXPECT_TRUE(log.contains("Open: Forward button (9) · Alt+Space is taken by another app"))
        << log.constData();
    // The mouse trigger still opens the dial.
    pointAt(centre);
    xdotool({"click", "9"});
    EXPECT_TRUE(logged("posted \"vellaroOverlayDidShow\"")) << log.constData();
}

// A new install takes nothing the desktop uses: its hot key registers and
// a middle click over a terminal still pastes the primary selection.
TEST_F(VellaroSession, DefaultsLeaveTheDesktopsKeysAndTheMiddleClickAlone) {
    startVellaro();
    EXPECT_FALSE(log.contains("Could not register hot key")) << log.constData();

    QGuiApplication::clipboard()->setText("PASTED", QClipboard::Selection);
    pointAt(centre);
    xdotool({"click", "2"});
    EXPECT_TRUE(waitUntil([&] { return typedText().contains("PASTED"); })) << log.constData();
    EXPECT_EQ(count("posted \"vellaroOverlayDidShow\""), 0);

    xdotool({"key", "ctrl+alt+space"});
    EXPECT_TRUE(logged("posted \"vellaroOverlayDidShow\"")) << log.constData();
}

TEST_F(VellaroSession, LeftHalfFromTheWindowsFanSnapsTheActiveXterm) {
    startVellaro();
    QtScheduler scheduler;
    X11WindowSystem windows(X11Connection::qt(), scheduler);
    const WindowId term = window.toUInt();
    ASSERT_TRUE(waitUntil([&] { return windows.activeWindow() == term; }));

    // Where the standard dial shows the windows wedge and its first fan item.
    const QPoint dialCentre(720, 450);
    const test::StandardDialPoints dial(dialCentre);
    const std::int64_t windowsSection = dial.section(SectionKind::windows);

    ASSERT_TRUE(test::openFanWithHeldHotKey(
        dial, windowsSection, [&] { return logged("posted \"vellaroOverlayDidShow\""); },
        [&](const QByteArray& line) { return logged(line); }))
        << log.constData();

    // The first item of the fan is "Left Half".
    pointAt(dial.fanItem(windowsSection, 0, 6));
    xdotool({"click", "1"});
    ASSERT_TRUE(logged("posted \"vellaroOverlayDidHide\"")) << log.constData();

    EXPECT_TRUE(waitUntil([&] {
        return test::landedWithinACell(windows.frame(term), {0, 0, 720, 900});
    })) << ::testing::PrintToString(windows.frame(term))
        << log.constData();
}

} // namespace
} // namespace vellaro
