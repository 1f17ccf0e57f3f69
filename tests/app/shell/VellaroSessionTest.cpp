// The real program in the private session: the hot key and the Forward button
// open the dial over an xterm, the middle button still pastes there, a held trigger released over a
// wedge opens its fan, Escape closes, and the xterm never sees the trigger or Escape. The program's
// debug lines (QT_LOGGING_RULES) tell what the dial did.
#include "core/RadialLayout.h"
#include "model/MenuScale.h"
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
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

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
        env.insert("QT_LOGGING_RULES",
                   "vellaro.overlay.debug=true;vellaro.app.debug=true;vellaro.radial.debug=true");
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

    void pointAt(QPoint point) { xdotool({"mousemove", number(point.x()), number(point.y())}); }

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
        test::XcbTestClient otherProgram;
        EXPECT_TRUE(waitUntil(
            [&] {
                return !otherProgram.isKeyboardGrabbedElsewhere() &&
                       !otherProgram.isPointerGrabbedElsewhere();
            },
            2000))
            << log.constData();
    }
    EXPECT_EQ(vellaro.state(), QProcess::Running);
    vellaro.terminate();
    EXPECT_TRUE(waitUntil([&] { return log.contains("Quitting on SIGTERM"); }, 10000));
    mount.release();
    vellaro.waitForFinished(10000);
}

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
        for (int press = 2; press <= 3; ++press) {
            pointAt(centre);
            xdotool({"key", "ctrl+alt+space"});
            ASSERT_TRUE(logged("posted \"vellaroOverlayDidShow\"", press)) << log.constData();
            xdotool({"key", "Escape"});
            ASSERT_TRUE(logged("posted \"vellaroOverlayDidHide\"", press)) << log.constData();
            test::XcbTestClient otherProgram;
            EXPECT_TRUE(waitUntil(
                [&] {
                    return !otherProgram.isKeyboardGrabbedElsewhere() &&
                           !otherProgram.isPointerGrabbedElsewhere();
                },
                2000))
                << log.constData();
        }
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
    const auto& sections = standardSections();
    const auto windowsSection =
        std::find(sections.begin(), sections.end(), SectionKind::windows) - sections.begin();
    const RadialLayout layout = RadialLayout::standard(std::int64_t(sections.size()))
                                    ->scaled(scaleFactor(MenuScale::standard));
    const QPoint dialCentre(720, 450); // the screen's middle: the fan needs no offset
    const auto at = [](Point p) { return QPoint(qRound(p.x), qRound(p.y)); };
    const Point middle{double(dialCentre.x()), double(dialCentre.y())};

    pointAt(dialCentre);
    xdotool({"keydown", "ctrl+alt+space"});
    ASSERT_TRUE(logged("posted \"vellaroOverlayDidShow\"")) << log.constData();
    pointAt(at(layout.wedgeCenter(windowsSection, middle)));
    QThread::msleep(400); // a held trigger, longer than the gesture hold
    xdotool({"keyup", "space", "alt", "ctrl"});
    ASSERT_TRUE(logged(QStringLiteral("dial trigger released -> fan of section %1 open")
                           .arg(windowsSection)
                           .toUtf8()))
        << log.constData();

    // The first item of the fan is "Left Half".
    pointAt(at(layout.fanItemCenter(windowsSection, 0, 6, 0, middle)));
    xdotool({"click", "1"});
    ASSERT_TRUE(logged("posted \"vellaroOverlayDidHide\"")) << log.constData();

    EXPECT_TRUE(waitUntil([&] {
        return test::landedWithinACell(windows.frame(term), {0, 0, 720, 900});
    })) << ::testing::PrintToString(windows.frame(term))
        << log.constData();
}

} // namespace
} // namespace vellaro
