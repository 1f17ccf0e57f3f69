// Programs whose file, folder or documents sit on a mount that stopped
// answering, started from the real program's dial: the dial opens at the
// next press, another program gets the keyboard and pointer at once when it
// closes, the person is told what is not answering, and --quit ends the
// program within its usual bound.
#include "HeldHotKeyFan.h"
#include "StandardDialPoints.h"
#include "features/apps/AppsStore.h"
#include "features/workspaces/WorkspacesStore.h"
#include "model/SectionKind.h"
#include "platform/keptfiles/UserFolders.h"
#include "support/EndedOverAStalledMount.h"
#include "support/LoggedProgram.h"
#include "support/RunProgram.h"
#include "support/StalledMount.h"
#include "support/VellaroHome.h"
#include "support/WaitUntil.h"
#include "support/WriteTextFile.h"
#include "support/XcbTestClient.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::waitUntil;
using test::xdotool;

// Where the dial opens: the screen's middle, so a fan needs no offset.
const QPoint dialCentre(720, 450);

void pointAt(QPoint point) {
    xdotool({"mousemove", QString::number(point.x()), QString::number(point.y())});
}

class StalledLaunchSession : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(test::VellaroHome::settingsFile());
        test::VellaroHome::markSetupDone();
        ASSERT_TRUE(mount.isMounted()) << mount.error().toStdString();
    }

    void TearDown() override {
        // What waits on the mount ends once it answers.
        mount.release();
        if (vellaro.state() != QProcess::NotRunning && !vellaro.waitForFinished(10000)) {
            vellaro.kill();
            vellaro.waitForFinished(5000);
        }
        QFile::remove(AppsStore::defaultFilePath());
        QFile::remove(dataFolder() + "/workspaces.json");
        QFile::remove(entryPath());
    }

    static QString entryPath() {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               "/applications/vellaro-stalled-tool.desktop";
    }

    void startVellaro() {
        QProcessEnvironment env = test::EndedOverAStalledMount::withoutLeakCheck(
            QProcessEnvironment::systemEnvironment());
        env.insert("QT_LOGGING_RULES", "vellaro.overlay.debug=true;vellaro.app.debug=true");
        ASSERT_TRUE(
            test::startLogged(vellaro, log, env, QStringLiteral(VELLARO_BINARY), "Vellaro ready"))
            << log.constData();
    }

    bool logged(const QByteArray& line, int times = 1) {
        return waitUntil([&] { return log.count(line) >= times; });
    }

    // Opens the fan of `kind` with a held hot key and chooses its first item.
    void chooseFirstItem(SectionKind kind, std::int64_t fanCount) {
        const test::StandardDialPoints dial(dialCentre);
        const std::int64_t section = dial.section(kind);
        ASSERT_TRUE(test::openFanWithHeldHotKey(
            dial, section, [&] { return logged("posted \"vellaroOverlayDidShow\"", ++shown); },
            [&](const QByteArray& line) { return logged(line); }))
            << log.constData();
        pointAt(dial.fanItem(section, 0, fanCount));
        xdotool({"click", "1"});
        ASSERT_TRUE(logged("posted \"vellaroOverlayDidHide\"", shown)) << log.constData();
    }

    // The next press opens the dial; once Escape closes it, another program
    // gets the keyboard and the pointer.
    void dialStillAnswers() {
        pointAt(dialCentre);
        xdotool({"key", "ctrl+alt+space"});
        ASSERT_TRUE(logged("posted \"vellaroOverlayDidShow\"", ++shown)) << log.constData();
        xdotool({"key", "Escape"});
        ASSERT_TRUE(logged("posted \"vellaroOverlayDidHide\"", shown)) << log.constData();
        EXPECT_TRUE(test::XcbTestClient().getsBothGrabsWithin(2000)) << log.constData();
    }

    // Told in the log and in an alert on screen.
    void toldNotAnswering(const QByteArray& line) {
        EXPECT_TRUE(logged(line)) << log.constData();
        EXPECT_TRUE(waitUntil([] {
            return !test::runProgram("xdotool", {"search", "--onlyvisible", "--name", "^Vellaro$"})
                        .isEmpty();
        })) << "no alert on screen";
    }

    // --quit ends the program within the bound it always has, while the
    // mount still holds what was started.
    void quitsWithinItsBound() {
        QProcess quit;
        quit.start(QStringLiteral(VELLARO_BINARY), {QStringLiteral("--quit")});
        EXPECT_TRUE(quit.waitForFinished(test::lastResortWaitMs));
        EXPECT_TRUE(
            waitUntil([&] { return test::EndedOverAStalledMount::hasEnded(vellaro); }, 10000))
            << log.constData();
    }

    test::StalledMount mount{QDir::temp().filePath("stalled-launch"),
                             {"bin", "tool", "work", "docs", "notes.txt"}};
    QProcess vellaro;
    QByteArray log;
    int shown = 0;
};

// A pinned app whose program is on the mount.
TEST_F(StalledLaunchSession, APinnedAppsProgramOnAStalledMount) {
    ASSERT_TRUE(test::writeTextFile(entryPath(), "[Desktop Entry]\nType=Application\n"
                                                 "Name=Stalled Tool\nExec=" +
                                                     QFile::encodeName(mount.path()) +
                                                     "/bin/tool\n"));
    AppsConfiguration pins;
    pins.pinned.push_back({"vellaro-stalled-tool", "Stalled Tool", entryPath()});
    AppsStore(AppsStore::defaultFilePath(), {}).save(pins);
    startVellaro();

    chooseFirstItem(SectionKind::apps, 2); // the pin, then "Add App"
    dialStillAnswers();
    toldNotAnswering("Stalled Tool is not answering");
    dialStillAnswers(); // also with the alert on screen
    quitsWithinItsBound();
}

// A workspace restored with one program that starts in a folder on the
// mount, and one whose documents are there.
TEST_F(StalledLaunchSession, AWorkspaceWhoseFolderAndDocumentsAreOnAStalledMount) {
    const QRectF frame(100, 100, 400, 300);
    WindowRecord shell{"Stalled Shell", frame, false, std::nullopt};
    WindowRecord notes{"Stalled Notes", frame, false,
                       QUrl::fromLocalFile(mount.path() + "/docs/notes.txt")};
    AppRecord inFolder{"vellaro-stalled-shell",
                       QStringLiteral("/bin/sh"),
                       {shell},
                       QStringList{"-c", "sleep 600"},
                       QList<QByteArray>{"sh", "-c", "sleep 600"},
                       QFile::encodeName(mount.path() + "/work")};
    AppRecord withDocuments{"vellaro-stalled-viewer", std::nullopt, {notes}};
    WorkspacesConfiguration saved;
    saved.workspaces.push_back({QUuid::createUuid(),
                                "Stalled",
                                QDateTime::currentDateTimeUtc(),
                                QString(),
                                {inFolder, withDocuments}});
    WorkspacesStore(dataFolder()).save(saved);
    startVellaro();

    chooseFirstItem(SectionKind::workspaces, 2); // the workspace, then "Capture Setup"
    dialStillAnswers();
    toldNotAnswering("Not answering: vellaro-stalled-shell");
    toldNotAnswering("Not answering: vellaro-stalled-viewer");
    quitsWithinItsBound();
}

} // namespace
} // namespace vellaro
