/*
 * Checks InstalledAppsIndex, which runs the scan function it is given and hands the result to each
 * callback passed to apps(). The first two tests count scans with an atomic counter and wait for
 * callbacks with QTest::qWaitFor, because the scan can finish outside the calling code. The third
 * builds desktop files in a temporary data folder and checks the order that scanCatalog returns.
 */
#include "features/apps/InstalledAppsIndex.h"

#include "platform/apps/AppCatalog.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

TEST(InstalledAppsIndexTest, ConcurrentCallersShareOneScan) {
    std::atomic<int> scans = 0;
    QSemaphore release;
    // The scan blocks on the semaphore until the test releases it, so both apps() calls below are
    // made while the single scan is still running.
    InstalledAppsIndex index([&] {
        ++scans;
        release.acquire(); // the scan ends only once both callers wait
        return std::vector<InstalledApp>{{"files", "Files", "/f"}};
    });
    std::vector<std::vector<InstalledApp>> received;
    index.apps([&](const std::vector<InstalledApp>& apps) { received.push_back(apps); });
    index.apps([&](const std::vector<InstalledApp>& apps) { received.push_back(apps); });
    release.release();
    // Processes events for up to ten seconds until both waiting callbacks have run; both must get
    // the same one-app vector.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 10000));
    EXPECT_EQ(received[0], received[1]);
    EXPECT_EQ(received[0].size(), 1u);

    // Once the scan has finished, the callback runs inside apps() itself, so the size is checked
    // with no wait, and the scan counter stays at one.
    index.apps([&](const std::vector<InstalledApp>& apps) { received.push_back(apps); });
    EXPECT_EQ(received.size(), 3u) << "a finished scan answers at once";
    EXPECT_EQ(scans, 1);
}

TEST(InstalledAppsIndexTest, AnEmptyResultIsNotScannedAgain) {
    std::atomic<int> scans = 0;
    InstalledAppsIndex index([&] {
        ++scans;
        return std::vector<InstalledApp>();
    });
    bool first = false;
    index.apps([&](const std::vector<InstalledApp>&) { first = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return first; }, 10000));
    bool second = false;
    // An empty vector still counts as a finished result: the second call is answered at once
    // without a new scan.
    index.apps([&](const std::vector<InstalledApp>& apps) { second = apps.empty(); });
    EXPECT_TRUE(second);
    EXPECT_EQ(scans, 1);
}

TEST(InstalledAppsIndexTest, SortsByNameIgnoringCase) {
    QTemporaryDir data;
    QDir().mkpath(data.path() + "/applications");
    // The names mix upper and lower case, so a case-sensitive sort would put "Apple" and "Cherry"
    // before "banana".
    for (const char* name : {"zebra", "Apple", "banana", "Cherry"}) {
        QFile file(data.path() + "/applications/" + name + ".desktop");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A minimal entry with only Type, Exec and Name; the file's base name becomes the app's
        // bundleID.
        file.write(QByteArray("[Desktop Entry]\nType=Application\nExec=true\nName=") + name + "\n");
    }
    const std::vector<InstalledApp> apps =
        InstalledAppsIndex::scanCatalog(AppCatalog(AppCatalog::Options{{data.path()}, {}, {}}));
    QStringList names;
    for (const InstalledApp& app : apps)
        names << app.name;
    EXPECT_EQ(names, (QStringList{"Apple", "banana", "Cherry", "zebra"}));
    // After sorting, index 1 is banana: its id is the file name without ".desktop", and its path
    // is the full file path.
    EXPECT_EQ(apps[1].bundleID, QStringLiteral("banana"));
    EXPECT_EQ(apps[1].path, data.path() + "/applications/banana.desktop");
}

} // namespace
} // namespace vellaro
