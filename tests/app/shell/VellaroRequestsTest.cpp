// What a later launch asks of the running copy: each option reaches it,
// and a copy that is stopped is reported, its request dropped.
#include "VellaroStart.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>

namespace vellaro {
namespace {

using test::waitUntil;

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
    // The launch ends once its request is handed over; the copy quits after
    // it, in its own time.
    ASSERT_TRUE(first_.waitForFinished(test::lastResortWaitMs)) << firstLog_.constData();
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first_.exitCode(), 0);

    // With nothing running, --quit has nothing to do.
    QProcess again;
    EXPECT_EQ(runToExit(again, {}, {QStringLiteral("--quit")}),
              "vellaro: Vellaro is not running on this display\n");
    EXPECT_EQ(again.exitCode(), 0);
}

} // namespace
} // namespace vellaro
