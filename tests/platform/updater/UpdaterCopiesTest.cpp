// Copies of the program on several displays sharing one install.
#include "UpdaterEndToEnd.h"

#include "platform/keptfiles/FileLock.h"
#include "platform/updater/UpdaterTestAccess.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace vellaro::test {
namespace {

// Two copies of the program on two displays share one install; each may
// have the same update waiting for its quit.
TEST_F(UpdaterEndToEnd, TwoCopiesOfOneInstallLeaveTheNewVersionInPlaceInEitherQuitOrder) {
    struct Case {
        const char* name;
        bool appImage;
        // When true, both copies start before the first check fires; otherwise the second starts
        // only once the first copy's check is done.
        bool checkTogether;     // both check at once, else the second after the first staged
        bool secondChecksLater; // the second checks only after the first installed
        bool firstQuitsFirst;
    };
    for (const Case& c : {Case{"staged by one, first quits first", false, false, false, true},
                          Case{"staged by one, second quits first", false, false, false, false},
                          Case{"both check at once", false, true, false, true},
                          Case{"the second checks after the install", false, false, true, true},
                          Case{"AppImage, first quits first", true, false, false, true},
                          Case{"AppImage, second quits first", true, false, false, false}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new install, either build 100 in a version folder or an
        // AppImage.
        InstallTree tree = c.appImage ? InstallTree::appImage() : InstallTree::versioned("100");
        const QByteArray package = c.appImage ? TestArchive::appImage("new image")
                                              : TestArchive::versionFolder("1.1").toTarXz();
        publish(c.appImage ? appImageRelease() : Release(), package);
        // Automatic downloads let each check fetch and stage the update without any call to the
        // driver, which the end of the case requires. Removing the last check time makes start
        // schedule a first check.
        defaults.setValue(Updater::automaticDownloadsKey, true);
        defaults.remove(Updater::lastCheckKey);
        // A new driver, so that calls holds only this case's calls.
        driver = RecordingDriver();
        auto first = makeUpdater(tree.location);
        // Both updaters act on one install location, as copies on two displays would.
        auto second = makeUpdater(tree.location);
        // A copy counts as checked once its updater is idle again; the result is asserted, so a
        // copy stuck in a check stops the case.
        const auto checked = [](const Updater& updater) {
            return waitUntil([&] { return inside(updater).isIdle(); });
        };
        ASSERT_TRUE(first->start());
        if (c.checkTogether) {
            ASSERT_TRUE(second->start());
        }
        // One advance fires the first check of each copy already started. A copy not yet started
        // is idle, so checking it passes at once.
        scheduler.advance(Updater::firstCheckDelay);
        ASSERT_TRUE(checked(*first));
        ASSERT_TRUE(checked(*second));
        if (c.secondChecksLater)
            first->installOnQuit();
        if (!c.checkTogether) {
            // Its own first check, not the day after the first copy's.
            defaults.remove(Updater::lastCheckKey);
            ASSERT_TRUE(second->start());
            scheduler.advance(Updater::firstCheckDelay);
            ASSERT_TRUE(checked(*second));
        }
        // Which copy staged the update depends on which one checked and downloaded first, so only
        // "at least one" is required.
        EXPECT_TRUE(inside(*first).hasUpdateForQuit() || inside(*second).hasUpdateForQuit());
        // Both quit orders are run, so the later quit must find the new version already installed
        // and leave it as it is.
        if (c.firstQuitsFirst) {
            first->installOnQuit();
            second->installOnQuit();
        } else {
            second->installOnQuit();
            first->installOnQuit();
        }
        EXPECT_TRUE(driver.calls.isEmpty()) << driver.calls.join(", ").toStdString();
        if (c.appImage) {
            // An AppImage install replaces the one file with exactly the package bytes.
            EXPECT_EQ(tree.read("Vellaro.AppImage"), QString::fromUtf8(package));
            continue;
        }
        // current must name the folder of the new build, 101, whichever copy installed it.
        EXPECT_EQ(QFileInfo(tree.path("current")).symLinkTarget(), tree.path("versions/101"));
        QProcess program;
        // Running the installed program shows it is program("1.1") answering for build 101.
        program.start(tree.path("current/bin/vellaro"), {});
        ASSERT_TRUE(program.waitForFinished());
        EXPECT_EQ(program.readAllStandardOutput(), "Vellaro 1.1 (build 101)\n");
        // The folder of the old build keeps its original program.
        EXPECT_EQ(tree.read("versions/100/bin/vellaro"), "#!/bin/sh\necho running\n");
    }
}

TEST_F(UpdaterEndToEnd, ACopyLeftBehindByAnotherCopysInstallOffersToRestartIntoIt) {
    InstallTree tree = InstallTree::versioned("100");
    publish(Release(), TestArchive::versionFolder("1.1").toTarXz());
    installInto(tree, TestArchive::versionFolder("1.1").toTarXz());
    // Taken after the install, to show that restarting into it changes nothing on disk.
    const QString installed = tree.snapshot();

    // This copy still runs 100 from the same install.
    driver = RecordingDriver();
    relaunched.clear();
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());
    updater->checkForUpdates();
    // "staged" marks an offer of what the install already holds rather than of a download.
    waitFor("found 101 staged");
    driver.updateReply(UpdateChoice::install);
    // Accepting that offer relaunches at once, with no download, ready or install reply in
    // between.
    EXPECT_EQ(driver.calls.join(", "), "checking, found 101 staged, installing, installed "
                                       "relaunched, dismiss");
    // The relaunch goes through the install's launcher, which now starts build 101.
    EXPECT_EQ(relaunched, QStringList{tree.location.launcherPath});
    EXPECT_EQ(tree.snapshot(), installed) << "nothing downloaded, staged or removed";
}

// Another copy installed 1.1 under a copy still running 1.0. While the feed
// offers 1.1 the offer names what the install holds, and restarts into it;
// once the feed offers 1.2, that is an update of its own, downloaded and
// installed.
TEST_F(UpdaterEndToEnd, ACopyLeftBehindIsOfferedWhatTheInstallHoldsThenTheFeedsNewerBuild) {
    // Both kinds of install go through the same steps.
    for (const bool appImage : {false, true}) {
        SCOPED_TRACE(appImage ? "AppImage" : "version folder");
        InstallTree tree = appImage ? InstallTree::appImage() : InstallTree::versioned("100");
        // Made before the install: an AppImage copy knows its file by what it started from.
        const auto leftBehind = makeUpdater(tree.location);
        installInto(tree, publishBuild101(appImage));

        driver = RecordingDriver();
        relaunched.clear();
        ASSERT_TRUE(leftBehind->start());
        leftBehind->checkForUpdates();
        waitFor("found 101 staged");
        // The offer shows the display version the install holds, 1.1, not the version this copy
        // runs.
        EXPECT_EQ(driver.found.displayVersion, "1.1");
        // Dismissing keeps this copy on build 100, so its next check still sees itself left
        // behind.
        driver.updateReply(UpdateChoice::dismiss);

        // Only the type survives from appImageRelease, because build, display and path are set for
        // 1.2 below.
        Release newer = appImage ? appImageRelease("102") : Release();
        newer.build = "102";
        newer.display = "1.2";
        newer.path = appImage ? "/Vellaro-1.2.AppImage" : "/vellaro-1.2.tar.xz";
        const QByteArray package = appImage ? TestArchive::appImage("image 1.2", "102")
                                            : TestArchive::versionFolder("1.2", "102").toTarXz();
        // Serving the feed again replaces the old item, so the next check sees only 1.2.
        publish(newer, package);
        driver = RecordingDriver();
        leftBehind->checkForUpdates();
        // Without "staged", this offer is a real download of build 102.
        waitFor("found 102");
        EXPECT_EQ(driver.found.displayVersion, "1.2");
        driver.updateReply(UpdateChoice::install);
        waitFor("ready");
        // The second reply accepts installing the downloaded package.
        driver.installReply(UpdateChoice::install);
        if (appImage)
            EXPECT_EQ(tree.read("Vellaro.AppImage"), QString::fromUtf8(package));
        else
            EXPECT_EQ(tree.read("current/bin/vellaro"),
                      QString::fromUtf8(TestArchive::program("1.2", "102")));
        // There is exactly one relaunch, through the install's launcher.
        EXPECT_EQ(relaunched, QStringList{tree.location.launcherPath});
    }
}

// A copy started by hand from a version folder of the install, not through
// `current`: it is that install, as the system shows it to the program.
InstallLocation startedByHandFrom(const InstallTree& tree, const QString& folder) {
    // canonicalFilePath resolves links, so the executable is given under versions/<folder> rather
    // than through current, as the system reports a running program.
    const QString executable =
        QFileInfo(tree.path("versions/" + folder + "/bin/vellaro")).canonicalFilePath();
    // The environment is empty, so only the executable's path decides the location.
    return InstallLocation::resolve(
        InstallLocation::Facts::fromSystem(executable, QProcessEnvironment()));
}

TEST_F(UpdaterEndToEnd, ACopyStartedByHandFromAnOlderVersionFolderOffersToRestartIntoCurrent) {
    InstallTree tree = InstallTree::versioned("100");
    publish(Release(), TestArchive::versionFolder("1.1").toTarXz());
    installInto(tree, TestArchive::versionFolder("1.1").toTarXz());
    const QString installed = tree.snapshot();

    // Folder 100 is older than 101, which current names once the install is done.
    const InstallLocation byHand = startedByHandFrom(tree, "100");
    ASSERT_EQ(byHand.kind, InstallLocation::Kind::versionFolder) << byHand.reason.toStdString();
    EXPECT_EQ(byHand.runningFolder, "100");
    const QString root = QFileInfo(tree.root()).canonicalFilePath();
    // The launcher is current's program under the canonical root, so a restart runs the installed
    // version rather than the one started by hand.
    EXPECT_EQ(byHand.launcherPath, root + "/current/bin/vellaro");
    driver = RecordingDriver();
    relaunched.clear();
    const auto updater = makeUpdater(byHand);
    ASSERT_TRUE(updater->start());
    updater->checkForUpdates();
    waitFor("found 101 staged");
    driver.updateReply(UpdateChoice::install);
    EXPECT_EQ(relaunched, QStringList{byHand.launcherPath});
    // Restarting must leave the install exactly as it was after the install.
    EXPECT_EQ(tree.snapshot(), installed) << "nothing downloaded, staged or removed";
}

TEST_F(UpdaterEndToEnd, ACopyStartedByHandFromANewerVersionFolderUpdatesTheInstall) {
    InstallTree tree = InstallTree::versioned("100");
    // Folder 101 exists while current still names 100.
    tree.write("versions/101/bin/vellaro", TestArchive::program("1.1"), 0755);
    // The host's build must match the folder this copy runs from.
    host.buildVersion = "101";
    Release release;
    release.build = "102";
    release.display = "1.2";
    release.path = "/vellaro-1.2.tar.xz";
    publish(release, TestArchive::versionFolder("1.2", "102").toTarXz());

    const InstallLocation byHand = startedByHandFrom(tree, "101");
    ASSERT_EQ(byHand.kind, InstallLocation::Kind::versionFolder) << byHand.reason.toStdString();
    relaunched.clear();
    const auto updater = makeUpdater(byHand);
    ASSERT_TRUE(updater->start());
    updater->checkForUpdates();
    // Version 100, which `current` names, is nothing to restart into.
    waitFor("found 102");
    driver.updateReply(UpdateChoice::install);
    waitFor("ready");
    driver.installReply(UpdateChoice::install);
    // current now runs 1.2, build 102.
    EXPECT_EQ(tree.read("current/bin/vellaro"),
              QString::fromUtf8(TestArchive::program("1.2", "102")));
    EXPECT_EQ(relaunched, QStringList{byHand.launcherPath});
    // The folder the copy runs from stays, even though current no longer names it.
    EXPECT_EQ(tree.read("versions/101/bin/vellaro"), QString::fromUtf8(TestArchive::program("1.1")))
        << "the running version stays";
    EXPECT_TRUE(QFileInfo::exists(tree.path("versions/100/bin/vellaro")))
        << "the version current named until now stays";
}

TEST_F(UpdaterEndToEnd, WhileAnotherCopyHoldsTheInstallNothingIsInstalledOrCleared) {
    InstallTree tree = InstallTree::versioned("100");
    const QByteArray package = TestArchive::versionFolder("1.1").toTarXz();
    publish(Release(), package);
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());
    checkAndDownload(*updater);
    // Dismissing the install prompt leaves the downloaded update staged for when the program
    // quits.
    driver.installReply(UpdateChoice::dismiss);
    // The update must be staged before the lock is taken, so the steps below really have something
    // to install.
    ASSERT_TRUE(inside(*updater).hasUpdateForQuit());
    // A leftover download, as another copy would leave it, shows whether anything gets cleared
    // while the lock is held.
    tree.write("versions/.102.download", "another copy's download");
    const QString staged = tree.snapshot();
    {
        // takeFolder holds the versions folder's lock as another copy would, until the end of this
        // block.
        const auto otherCopy = FileLock::takeFolder(tree.path("versions"));
        ASSERT_TRUE(otherCopy.has_value());
        // Installing on quit must give up and change nothing while the lock is held.
        updater->installOnQuit();
        EXPECT_EQ(tree.snapshot(), staged);
        // A new copy's start is where leftovers are cleared, as shown further on, but not while
        // the lock is held.
        makeUpdater(tree.location)->start();
        EXPECT_EQ(tree.snapshot(), staged) << "another copy's download stays";
        driver = RecordingDriver();
        const auto checking = makeUpdater(tree.location);
        ASSERT_TRUE(checking->start());
        checking->checkForUpdates();
        waitFor("found 101 staged");
        driver.updateReply(UpdateChoice::install);
        // Choosing to install while the lock is held ends in an error and touches nothing.
        waitFor("error");
        EXPECT_EQ(driver.errorMessage, "Another copy of Vellaro is updating this install. Try "
                                       "again once it is done.");
        EXPECT_EQ(tree.snapshot(), staged);
    }
    // Once the other copy is done, what it left is cleared and the staged
    // copy installs.
    driver = RecordingDriver();
    const auto later = makeUpdater(tree.location);
    ASSERT_TRUE(later->start());
    // With the lock released, start alone removes the leftover download.
    EXPECT_FALSE(QFileInfo::exists(tree.path("versions/.102.download")));
    later->checkForUpdates();
    waitFor("found 101 staged");
    driver.updateReply(UpdateChoice::install);
    // The staged copy installs, with no new download.
    EXPECT_EQ(tree.read("current/bin/vellaro"), QString::fromUtf8(TestArchive::program("1.1")));
}

} // namespace
} // namespace vellaro::test
