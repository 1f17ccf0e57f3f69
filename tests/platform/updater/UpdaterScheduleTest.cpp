// Scheduled checks, and a copy that cannot update itself.
#include "UpdaterEndToEnd.h"
#include "platform/updater/UpdaterTestAccess.h"

namespace vellaro::test {
namespace {

// Set by each test before captureLine is installed as the handler; captureLine dereferences it
// without a check.
QStringList* capturedLines = nullptr;

void captureLine(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Tags info messages "info " and every other level "other ", so tests can tell a plain report
    // from a warning or error.
    capturedLines->append(QString::fromLatin1(type == QtInfoMsg ? "info " : "other ") +
                          QString::fromLatin1(context.category) + ": " + text);
}

// A location with a reason set cannot update. start() returns false and logs the reason once at
// info level, without showing anything to the user.
TEST_F(UpdaterEndToEnd, ACopyThatCannotUpdateItselfSaysWhyWithoutAsking) {
    InstallLocation system;
    system.reason = "installed by your system's package manager; update it there";
    system.launcherPath = "/usr/bin/vellaro";
    const auto updater = makeUpdater(system);
    QStringList lines;
    capturedLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(captureLine);
    EXPECT_FALSE(updater->start());
    // The previous handler is restored before the checks, so later logging no longer writes into
    // `lines`.
    qInstallMessageHandler(previous);
    EXPECT_EQ(lines, QStringList({"info vellaro.updates: Updates are off: installed by your "
                                  "system's package manager; update it there (/usr/bin/vellaro "
                                  "is neither an AppImage nor a versioned install)"}));
    // A manual check still answers through the driver, with the location's reason. It schedules
    // nothing and never connects to the server.
    updater->checkForUpdates();
    EXPECT_EQ(driver.calls, QStringList({"checking", "error"}));
    EXPECT_EQ(driver.errorMessage, system.reason);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(server->connectionCount(), 0);
}

TEST_F(UpdaterEndToEnd, ScheduledChecksRunDailyAndDownloadSilentlyWhenAllowed) {
    InstallTree tree = InstallTree::versioned("100");
    publish(Release(), TestArchive::versionFolder("1.1").toTarXz());
    defaults.setValue(Updater::automaticDownloadsKey, true);
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());
    EXPECT_TRUE(server->requestedPaths().isEmpty());
    // Nothing is fetched at 59 s; the one-second step to 60 s starts the first check.
    scheduler.advance(std::chrono::seconds(59));
    EXPECT_TRUE(server->requestedPaths().isEmpty());
    scheduler.advance(std::chrono::seconds(1));
    ASSERT_TRUE(waitUntil([&] { return inside(*updater).hasUpdateForQuit(); }));
    // With automatic downloads on, the update is found and downloaded without a single driver
    // call. current keeps pointing at build 100, and one check stays scheduled.
    EXPECT_TRUE(driver.calls.isEmpty()) << driver.calls.join(", ").toStdString();
    EXPECT_EQ(QFileInfo(tree.path("current")).symLinkTarget(), tree.path("versions/100"));
    EXPECT_EQ(scheduler.pendingCount(), 1u);

    // The downloaded build is switched in only now, by moving the current link to versions/101.
    updater->installOnQuit();
    EXPECT_EQ(QFileInfo(tree.path("current")).symLinkTarget(), tree.path("versions/101"));
}

TEST_F(UpdaterEndToEnd, ScheduledChecksThatFindNothingOrFailOnlyLog) {
    QStringList lines;
    capturedLines = &lines;
    // The handler is installed before the updater exists so that the very first log line is
    // captured.
    const QtMessageHandler previous = qInstallMessageHandler(captureLine);
    InstallTree tree = InstallTree::versioned("100");
    Release same;
    same.build = "100";
    publish(same, TestArchive::versionFolder("1.0").toTarXz());
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());
    scheduler.advance(Updater::firstCheckDelay);
    ASSERT_TRUE(waitUntil([&] { return !lines.isEmpty(); }));
    // The feed offers build 100, the installed build, so the check only logs at info level.
    EXPECT_EQ(lines.last(), "info vellaro.updates: No update available");

    // The next scheduled check meets a 404 and logs its failure at a level other than info; the
    // driver is never called for either check.
    server->serve("/appcast.xml", {404, "", {}});
    scheduler.advance(Updater::checkInterval);
    ASSERT_TRUE(waitUntil([&] { return lines.size() == 2; }));
    EXPECT_TRUE(lines.last().startsWith("other vellaro.updates: Update check failed:"));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(driver.calls.isEmpty()) << driver.calls.join(", ").toStdString();
}

TEST_F(UpdaterEndToEnd, ScheduledCheckShowsTheWindowWithoutAutomaticDownloads) {
    InstallTree tree = InstallTree::versioned("100");
    publish(Release(), TestArchive::versionFolder("1.1").toTarXz());
    defaults.setValue(Updater::lastCheckKey,
                      QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODate));
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());
    // The last check was an hour before start, so 22 h later is 23 h after it and nothing is
    // fetched; one more hour starts the check.
    scheduler.advance(std::chrono::hours(22));
    EXPECT_TRUE(server->requestedPaths().isEmpty()) << "checked an hour ago";
    scheduler.advance(std::chrono::hours(1));
    waitFor("found 101");
    EXPECT_EQ(driver.calls.first(), "found 101");

    // Turning scheduled checks off also drops the check that is already pending.
    updater->setAutomaticallyChecksForUpdates(false);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

} // namespace
} // namespace vellaro::test
