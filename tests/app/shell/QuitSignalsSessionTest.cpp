// The real program ends on SIGTERM and SIGINT through its event loop, so
// what runs on quit (saves, an update waiting to install) runs at logout.
#include "support/EndedOverAStalledMount.h"
#include "support/LoggedProgram.h"
#include "support/StalledMount.h"
#include "support/WaitUntil.h"
#include "support/WriteTextFile.h"
#include "support/XbelFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>
#include <gtest/gtest.h>

#include <csignal>

namespace vellaro {
namespace {

// Runs the whole check once per signal, each time against a fresh process, so a handler that
// answers only SIGTERM or only SIGINT fails its own round.
TEST(QuitSignals, TheProgramQuitsThroughItsEventLoop) {
    for (const int signal : {SIGTERM, SIGINT}) {
        QProcess vellaro;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Enables the vellaro.app debug category so the "Vellaro ready" and "Quitting on …" lines
        // reach the output the test searches.
        env.insert("QT_LOGGING_RULES", "vellaro.app.debug=true");
        vellaro.setProcessEnvironment(env);
        vellaro.setProcessChannelMode(QProcess::MergedChannels);
        QByteArray log;
        // Output is gathered as it arrives, so the wait below can see the ready line while the
        // process is still running.
        QObject::connect(&vellaro, &QProcess::readyRead, [&] { log += vellaro.readAll(); });
        vellaro.start(QStringLiteral(VELLARO_BINARY), {});
        ASSERT_TRUE(vellaro.waitForStarted());
        // The signal is sent only after the ready line appears, within 30 seconds; on timeout the
        // log so far is printed.
        ASSERT_TRUE(test::waitUntil([&] { return log.contains("Vellaro ready"); }, 30000))
            << log.constData();

        ::kill(pid_t(vellaro.processId()), signal);
        ASSERT_TRUE(vellaro.waitForFinished(10000));
        // Collects whatever output was still unread when the process ended, so the log checks
        // below see the last lines.
        log += vellaro.readAll();
        // QProcess reports CrashExit for a process ended by the signal itself, so NormalExit with
        // code 0 means the program returned from its event loop.
        EXPECT_EQ(vellaro.exitStatus(), QProcess::NormalExit) << log.constData();
        EXPECT_EQ(vellaro.exitCode(), 0);
        EXPECT_TRUE(log.contains(signal == SIGTERM ? "Quitting on SIGTERM" : "Quitting on SIGINT"))
            << log.constData();
    }
}

// A recent file and the Downloads folder on a mount that stopped answering,
// as a dead network share does: the program starts, and quits within the
// same bound as ever, while the looks at them still wait.
TEST(QuitSignals, AStalledMountDoesNotHoldQuit) {
    const QString root = QDir::tempPath();
    test::StalledMount mount(root + "/share");
    ASSERT_TRUE(mount.isMounted()) << mount.error().toStdString();
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString dataHome = env.value("XDG_DATA_HOME");
    const QString configHome = env.value("XDG_CONFIG_HOME");
    // The recent-files list and user-dirs file are written under XDG_DATA_HOME and XDG_CONFIG_HOME
    // from the test's environment, which the child inherits, so these must be set.
    ASSERT_FALSE(dataHome.isEmpty());
    ASSERT_TRUE(QDir().mkpath(dataHome) && QDir().mkpath(configHome));
    // One recent-file bookmark points at report.pdf on the stalled mount.
    ASSERT_TRUE(test::writeTextFile(
        dataHome + "/recently-used.xbel",
        test::xbelDocument(
            {test::XbelBookmark{QUrl::fromLocalFile(mount.path() + "/report.pdf").toString(),
                                "2024-01-01T12:00:00Z"}})));
    // Puts Downloads and Desktop on the stalled mount, so looking up either folder waits on it.
    ASSERT_TRUE(test::writeTextFile(configHome + "/user-dirs.dirs",
                                    "XDG_DOWNLOAD_DIR=\"" + mount.path().toUtf8() +
                                        "/Downloads\"\nXDG_DESKTOP_DIR=\"" + mount.path().toUtf8() +
                                        "/Desktop\"\n"));

    QProcess vellaro;
    const QProcessEnvironment childEnv = test::EndedOverAStalledMount::withoutLeakCheck(env);
    QByteArray log;
    ASSERT_TRUE(
        test::startLogged(vellaro, log, childEnv, QStringLiteral(VELLARO_BINARY), "Vellaro ready"))
        << log.constData();

    const pid_t pid = pid_t(vellaro.processId());
    ::kill(pid, SIGTERM);
    // The result is kept rather than asserted at once, so the mount is released below even when
    // quitting took too long.
    const bool quit =
        test::waitUntil([&] { return test::EndedOverAStalledMount::hasEnded(vellaro); }, 10000);
    log += vellaro.readAll();
    // Releasing the mount lets whatever still waits on it finish, so waitForFinished can collect
    // the process in either case.
    mount.release();
    ASSERT_TRUE(vellaro.waitForFinished(10000)) << log.constData();
    EXPECT_TRUE(quit) << log.constData();
    EXPECT_EQ(vellaro.exitStatus(), QProcess::NormalExit) << log.constData();
    EXPECT_EQ(vellaro.exitCode(), 0);
}

} // namespace
} // namespace vellaro
