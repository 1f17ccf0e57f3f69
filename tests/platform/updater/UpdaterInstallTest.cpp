// Offers, downloads, stages and installs, now or on quit, of both kinds of install.
#include "UpdaterEndToEnd.h"

#include "platform/session/LoginItem.h"
#include "platform/updater/UpdaterTestAccess.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace vellaro::test {
namespace {

// Each case publishes one item that must not be offered to a copy at build 100: the same build,
// another os, another processor, the AppImage type, or a channel this copy does not follow. The
// check must end in "not found". The driver then records its acknowledgement as "dismiss".
TEST_F(UpdaterEndToEnd, UpToDateWhenNothingOfOursIsNewer) {
    struct Case {
        const char* name;
        Release release;
        // Empty means the copy follows no channel, so only items without a channel apply to it.
        QString hostChannel = {};
    };
    // Build "100" equals the build of InstallTree::versioned("100"), so the item is not newer and
    // nothing is offered.
    Release same;
    same.build = "100";
    Release windows;
    windows.os = "windows";
    Release otherArch;
    otherArch.arch = "sparc";
    Release appImage;
    appImage.type = InstallLocation::appImageType;
    Release beta;
    beta.channel = "beta";
    Release nightly;
    nightly.channel = "nightly";
    for (const Case& c :
         {Case{"same build", same}, Case{"other os", windows}, Case{"other arch", otherArch},
          Case{"other type", appImage}, Case{"beta item for a copy on no channel", beta},
          Case{"nightly item for a copy on beta", nightly, "beta"}}) {
        // Set before makeUpdater so this case's updater is built with the channel the case needs;
        // the last case runs as a beta copy.
        host.channel = c.hostChannel;
        InstallTree tree = InstallTree::versioned("100");
        publish(c.release, TestArchive::versionFolder("1.1").toTarXz());
        // A fresh driver per case, so its calls list holds only this case's calls and the exact
        // comparison below can hold.
        driver = RecordingDriver();
        const auto updater = makeUpdater(tree.location);
        ASSERT_TRUE(updater->start());
        updater->checkForUpdates();
        waitFor("not found");
        // loaded must hold one entry per case, and a check must still record its date even when it
        // finds nothing.
        EXPECT_EQ(loaded.size(), 1) << c.name;
        EXPECT_TRUE(updater->lastUpdateCheckDate().has_value());
        driver.acknowledge();
        EXPECT_EQ(driver.calls, QStringList({"checking", "not found", "dismiss"})) << c.name;
    }
}

// Publishes one feed with two items: build 101 with no channel and build 102 on beta. A copy on no
// channel must get 101. A beta copy must get 102 even though the 101 item also applies to it.
TEST_F(UpdaterEndToEnd, AChannelsItemIsOfferedOnlyToACopyFollowingThatChannel) {
    // Build 101 for every copy beside build 102 for beta copies.
    Release stable;
    Release beta;
    // The beta item carries its own build, display version and package path, so both packages can
    // be served side by side.
    beta.build = "102";
    beta.display = "1.2 beta";
    beta.path = "/vellaro-1.2.tar.xz";
    beta.channel = "beta";
    const QByteArray stablePackage = TestArchive::versionFolder("1.1").toTarXz();
    // The beta package's own manifest also names the beta channel; the refusal tests show that a
    // package whose channel differs from its item is refused.
    const QByteArray betaPackage = TestArchive::versionFolder("1.2", "102", {}, "beta").toTarXz();
    struct Row {
        const char* hostChannel;
        QString offered;
        QByteArray program;
    };
    for (const Row& row : {Row{"", "found 101", TestArchive::program("1.1")},
                           Row{"beta", "found 102", TestArchive::program("1.2", "102")}}) {
        SCOPED_TRACE(row.hostChannel);
        host.channel = row.hostChannel;
        // Both packages and the feed are served directly because publish takes only one release,
        // and this feed lists two items.
        server->serve(stable.path, {200, stablePackage, {}});
        server->serve(beta.path, {200, betaPackage, {}});
        server->serve("/appcast.xml",
                      {200, feed(itemXml(stable, stablePackage) + itemXml(beta, betaPackage)), {}});
        InstallTree tree = InstallTree::versioned("100");
        driver = RecordingDriver();
        const auto updater = makeUpdater(tree.location);
        ASSERT_TRUE(updater->start());
        updater->checkForUpdates();
        waitFor(row.offered);
        driver.updateReply(UpdateChoice::install);
        waitFor("ready");
        driver.installReply(UpdateChoice::install);
        // Proves which package was installed: the offered item's program now sits behind current.
        EXPECT_EQ(tree.read("current/bin/vellaro"), QString::fromUtf8(row.program));
    }
}

// Packages whose manifest is in format 1 or 2, as version folders or AppImages, must still pass
// every check and install.
TEST_F(UpdaterEndToEnd, PackagesMadeInEarlierFormatsStillInstall) {
    struct Row {
        const char* name;
        QByteArray manifest;
        bool appImage;
    };
    for (const Row& row :
         {Row{"version folder, format 2", TestArchive::secondManifest("101"), false},
          Row{"version folder, format 1", TestArchive::firstManifest("101"), false},
          Row{"AppImage, format 2", TestArchive::secondManifest("101", "appimage"), true}}) {
        SCOPED_TRACE(row.name);
        InstallTree tree = row.appImage ? InstallTree::appImage() : InstallTree::versioned("100");
        QByteArray package;
        if (row.appImage) {
            package = TestArchive::appImage("image", "101", row.manifest);
        } else {
            TestArchive archive = TestArchive::versionFolder("1.1");
            // entries[0] holds the manifest; only its content is swapped, so the rest of the
            // version folder stays as built.
            archive.entries[0].content = row.manifest;
            package = archive.toTarXz();
        }
        // The AppImage row needs an AppImage release so that the item's type fits the AppImage
        // install.
        publish(row.appImage ? appImageRelease() : Release(), package);
        installInto(tree, package);
    }
}

// Runs one full check, download, stage and install of a version folder. It asserts each driver
// call in order, that staging changes nothing in use, and that the switch moves current to the new
// folder, relaunches the launcher and quits once.
TEST_F(UpdaterEndToEnd, InstallsASignedVersionFolderAndRelaunches) {
    InstallTree tree = InstallTree::versioned("100");
    const QByteArray package = TestArchive::versionFolder("1.1").toTarXz();
    publish(Release(), package);
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());
    // Taken before the check so staging can be shown to add entries and change no existing one.
    const QString before = tree.snapshot();

    updater->checkForUpdates();
    waitFor("found 101");
    EXPECT_EQ(driver.found.displayVersion, "1.1");
    driver.updateReply(UpdateChoice::install);
    waitFor("ready");
    // The driver must have been told every byte of the package, and the last progress must be
    // exactly 1.0.
    EXPECT_EQ(driver.received, quint64(package.size()));
    EXPECT_EQ(driver.lastProgress, 1.0);
    // Staged beside the install; nothing in use has changed.
    EXPECT_EQ(QFileInfo(tree.path("current")).symLinkTarget(), tree.path("versions/100"));
    QStringList staged = tree.snapshot().split('\n');
    // The unpacked folder and the signed package it came from.
    staged.removeIf([](const QString& line) {
        // The trailing space keeps the match to the entry named exactly .101.package; staged
        // entries are dropped so the rest can be compared with the earlier snapshot.
        return line.startsWith("versions/101") || line.startsWith("versions/.101.package ");
    });
    EXPECT_EQ(staged.join('\n'), before);
    // The running program's contents are untouched by staging.
    EXPECT_EQ(tree.read("versions/100/bin/vellaro"), "#!/bin/sh\necho running\n");

    driver.installReply(UpdateChoice::install);
    // "expect N" reports the announced length; "installed relaunched" comes only after the link
    // has switched.
    EXPECT_EQ(driver.calls,
              QStringList({"checking", "found 101", "download",
                           QStringLiteral("expect %1").arg(package.size()), "extracting", "ready",
                           "installing", "installed relaunched", "dismiss"}));
    EXPECT_EQ(QFileInfo(tree.path("current")).symLinkTarget(), tree.path("versions/101"));
    EXPECT_EQ(tree.read("current/bin/vellaro"), QString::fromUtf8(TestArchive::program("1.1")));
    EXPECT_TRUE(QFileInfo(tree.path("current/bin/vellaro")).isExecutable());
    // share/program is a link inside the package, and it must resolve to the new folder's own
    // program.
    EXPECT_EQ(QFileInfo(tree.path("current/share/program")).canonicalFilePath(),
              QFileInfo(tree.path("versions/101/bin/vellaro")).canonicalFilePath());
    // Build 100 is kept after the switch, and no versions/99 or current.new is left in the tree.
    EXPECT_TRUE(QFileInfo::exists(tree.path("versions/100"))) << "the running copy stays";
    EXPECT_FALSE(QFileInfo::exists(tree.path("versions/99")));
    EXPECT_FALSE(QFileInfo::exists(tree.path("current.new")));
    // The relaunch uses the launcher path, which resolves through current, so it starts the new
    // build; the updater quits exactly once.
    EXPECT_EQ(relaunched, QStringList{tree.location.launcherPath});
    EXPECT_EQ(quits, 1);
}

// Our copy is a versioned install started with another AppImage's environment and a FUSE mount in
// mountinfo. It must resolve as a version folder, offer no AppImage item, and install without
// touching the other program's file or folder. The login item must also name our launcher.
TEST_F(UpdaterEndToEnd, AnotherProgramsAppImageInheritedIsNeitherOfferedNorTouched) {
    // Started from a terminal that is itself an AppImage: its runtime's
    // variables and mount reach us, and our own install is a versioned one.
    InstallTree tree = InstallTree::versioned("100");
    // The other program's executable AppImage file and its mount folder, in a temporary folder
    // whose listing is compared at the end.
    QTemporaryDir apps;
    const QString other = apps.filePath("OtherApp-x86_64.AppImage");
    const QString otherMount = apps.filePath(".mount_OtherAxYzWv");
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::WriteOnly));
    otherFile.write("the other program");
    otherFile.close();
    ASSERT_TRUE(otherFile.setPermissions(otherFile.permissions() | QFile::ExeOwner));
    ASSERT_TRUE(QDir().mkpath(otherMount));
    // The variables that the other program's runtime would pass down to processes started from it.
    QProcessEnvironment inherited;
    inherited.insert("APPIMAGE", other);
    inherited.insert("APPDIR", otherMount);
    inherited.insert("ARGV0", other);
    inherited.insert("OWD", apps.path());
    // Facts are taken from our real program path, but with the inherited environment instead of
    // our own.
    InstallLocation::Facts facts = InstallLocation::Facts::fromSystem(
        QFileInfo(tree.path("versions/100/bin/vellaro")).canonicalFilePath(), inherited);
    // Claims a FUSE mount of the other AppImage at that folder, so only our own program path can
    // tell the two apart.
    facts.mountInfo = "62 22 0:53 / " + QFile::encodeName(otherMount) +
                      " ro - fuse.OtherApp-x86_64.AppImage OtherApp-x86_64.AppImage ro\n";
    const InstallLocation location = InstallLocation::resolve(facts);
    // Despite APPIMAGE and APPDIR, the copy is a version folder and its launcher is our own
    // current/bin path.
    ASSERT_EQ(location.kind, InstallLocation::Kind::versionFolder);
    const QString ownLauncher = QFileInfo(tree.root()).canonicalFilePath() + "/current/bin/vellaro";
    EXPECT_EQ(location.launcherPath, ownLauncher);
    const auto listing = [&] {
        return QDir(apps.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList before = listing();

    // An AppImage release is not for this copy.
    publish(appImageRelease(), TestArchive::appImage("new image"));
    auto updater = makeUpdater(location);
    ASSERT_TRUE(updater->start());
    updater->checkForUpdates();
    waitFor("not found");
    driver.acknowledge();
    // Drops the first updater so it plays no part in the install below.
    updater.reset();

    const QByteArray package = TestArchive::versionFolder("1.1").toTarXz();
    publish(Release(), package);
    // A copy of the tree that carries the location resolved from the inherited environment, so the
    // install runs with those facts.
    InstallTree own = tree;
    own.location = location;
    installInto(own, package);
    // The relaunch starts our launcher, not the AppImage named in APPIMAGE.
    EXPECT_EQ(relaunched.last(), ownLauncher);
    // Neither the listing of the other program's folder nor its file's bytes may change.
    EXPECT_EQ(listing(), before);
    QFile after(other);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), "the other program");

    // "Open Vellaro at login" starts our own install.
    QTemporaryDir config;
    // The login item is written under a temporary config folder, so the real session is never
    // touched.
    LoginItem login(location.launcherPath, LoginItem::Folders{config.path(), {}});
    ASSERT_TRUE(login.registerItem());
    QFile entry(login.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    // The Exec line must name our launcher and must not mention the other program.
    EXPECT_TRUE(text.contains("Exec=" + LoginItem::execValue(ownLauncher))) << text.toStdString();
    EXPECT_FALSE(text.contains("OtherApp")) << text.toStdString();
}

// The runtime's temporary folder is gone after we quit, so a login entry must name the AppImage
// file. An unpacked folder's name identifies the file. A mount that mountinfo cannot back refuses
// "Open at login".
TEST_F(UpdaterEndToEnd, OpenAtLoginNeverNamesTheAppImageRuntimesTemporaryFolder) {
    // The runtime unpacks the image (APPIMAGE_EXTRACT_AND_RUN=1, or no FUSE)
    // or mounts it, runs us from there and removes the folder once we quit.
    struct Row {
        const char* name;
        const char* runtimeFolder;
        bool startsTheFile; // else "Open at login" is refused
    };
    for (const Row& row : {Row{"unpacked", "appimage_extracted_0123456789abcdef", true},
                           Row{"a mount that cannot be proven", ".mount_VellarAbCdEf", false}}) {
        SCOPED_TRACE(row.name);
        QTemporaryDir apps;
        // Canonical so the expected Exec path matches what resolve computes, even where the
        // temporary folder's path goes through a link.
        const QString root = QFileInfo(apps.path()).canonicalFilePath();
        const QString appImage = root + "/Vellaro.AppImage";
        const QString folder = root + "/" + row.runtimeFolder;
        QFile file(appImage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(TestArchive::appImage("the image"));
        file.close();
        // The program sits inside the runtime folder, where the runtime would run it from.
        ASSERT_TRUE(QDir().mkpath(folder + "/usr/bin"));
        QFile program(folder + "/usr/bin/vellaro");
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write(TestArchive::program("1.0", "100"));
        program.close();
        QProcessEnvironment environment;
        environment.insert("APPIMAGE", appImage);
        environment.insert("APPDIR", folder);
        const InstallLocation location = InstallLocation::resolve(
            InstallLocation::Facts::fromSystem(folder + "/usr/bin/vellaro", environment));
        // A copy run from the runtime's folder cannot update itself in either row.
        EXPECT_FALSE(location.canUpdate());

        QTemporaryDir config;
        LoginItem login(location.launcherPath, LoginItem::Folders{config.path(), {}});
        // registerItem succeeds exactly when the row expects the AppImage file to be started.
        EXPECT_EQ(login.registerItem(), row.startsTheFile);
        QFile entry(login.entryPath());
        // When refused, no entry file may be left behind.
        if (!row.startsTheFile) {
            EXPECT_FALSE(entry.exists());
            continue;
        }
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        // Surrounding newlines make the Exec line exactly the AppImage file, with nothing
        // following it on the line.
        EXPECT_TRUE(text.contains("\nExec=" + LoginItem::execValue(appImage) + "\n"))
            << text.toStdString();
        EXPECT_FALSE(text.contains(row.runtimeFolder)) << text.toStdString();
    }
}

// Replaces the AppImage file with the downloaded bytes, keeping the running file's mode. The only
// stale download removed is one of ours; another program's stays.
TEST_F(UpdaterEndToEnd, InstallsASignedAppImageKeepingItsMode) {
    InstallTree tree = InstallTree::appImage();
    // A download a stopped run left goes; another program's beside it stays.
    tree.write(".Vellaro.AppImage-99.download", "half");
    tree.write(".other.download", "not ours");
    const QByteArray package = TestArchive::appImage("new appimage bytes");
    publish(appImageRelease(), package);
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());

    checkAndDownload(*updater);
    // Staging leaves the running file untouched until the install reply.
    EXPECT_EQ(tree.read("Vellaro.AppImage"), "running appimage");
    driver.installReply(UpdateChoice::install);

    EXPECT_EQ(tree.read("Vellaro.AppImage"), package);
    // Owner read, write and execute plus group read and execute, with nothing for others: the mode
    // is 0750.
    EXPECT_EQ(QFileInfo(tree.path("Vellaro.AppImage")).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                  QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup);
    // Only the other program's download and the installed file remain; the staged copy and the
    // stale download are gone.
    EXPECT_EQ(QDir(tree.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({".other.download", "Vellaro.AppImage"}));
}

// Dismissing at the install prompt keeps the staged copy for quit. A later check offers it as
// staged, with no download. installOnQuit switches the link without relaunching.
TEST_F(UpdaterEndToEnd, LaterInstallsOnQuitAndAStagedCopyIsOfferedAsSuch) {
    InstallTree tree = InstallTree::versioned("100");
    publish(Release(), TestArchive::versionFolder("1.1").toTarXz());
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());
    updater->checkForUpdates();
    waitFor("found 101");
    // A second check while the "found" flow still waits for a reply brings that flow forward
    // instead of starting another.
    updater->checkForUpdates();
    EXPECT_EQ(driver.calls.last(), "in focus") << "a waiting flow comes forward";
    driver.updateReply(UpdateChoice::install);
    waitFor("ready");
    driver.installReply(UpdateChoice::dismiss);
    EXPECT_EQ(driver.calls.last(), "dismiss");
    // The dismissed update stays pending for quit.
    EXPECT_TRUE(inside(*updater).hasUpdateForQuit());

    // Checking again finds the staged copy; its reply would install at once.
    driver.calls.clear();
    updater->checkForUpdates();
    // The staged copy is offered as such instead of being downloaded again.
    waitFor("found 101 staged");
    driver.updateReply(UpdateChoice::dismiss);
    // Dismissing that offer installs nothing yet.
    EXPECT_EQ(QFileInfo(tree.path("current")).symLinkTarget(), tree.path("versions/100"));

    updater->installOnQuit();
    EXPECT_EQ(QFileInfo(tree.path("current")).symLinkTarget(), tree.path("versions/101"));
    // Installing on quit switches the link but must not relaunch.
    EXPECT_TRUE(relaunched.isEmpty());
}

// Each case plants a staged build 101 that is missing its manifest, carries the wrong build, or
// has a manifest that fits but bytes that are not the signed ones. The install must still go
// through with the published package.
TEST_F(UpdaterEndToEnd, AStagedCopyNotCarryingItsBuildIsDownloadedAgain) {
    // What an older Vellaro may have staged from a replayed package.
    struct Case {
        const char* name;
        bool appImage;
        QString staged;
        QByteArray content;
    };
    for (const Case& c :
         {Case{"version folder without a manifest", false, "versions/101/bin/vellaro",
               "#!/bin/sh\necho replayed\n"},
          // Its program is there, only the manifest differs.
          Case{"version folder of another build", false, "versions/101/vellaro-update.json",
               TestArchive::manifest("99")},
          Case{"AppImage without a manifest", true, ".Vellaro.AppImage-101", "replayed image"},
          Case{"AppImage of another build", true, ".Vellaro.AppImage-101",
               TestArchive::appImage("replayed image", "99")},
          // Planted with a manifest that fits: only the signed bytes count.
          Case{"version folder with a fitting manifest", false, "versions/101/vellaro-update.json",
               TestArchive::manifest("101")},
          Case{"AppImage with a fitting manifest", true, ".Vellaro.AppImage-101",
               TestArchive::appImage("planted image")}}) {
        SCOPED_TRACE(c.name);
        InstallTree tree = c.appImage ? InstallTree::appImage() : InstallTree::versioned("100");
        // Version folder cases always get a program at versions/101, so only the case's file
        // decides what differs.
        if (!c.appImage)
            tree.write("versions/101/bin/vellaro", "#!/bin/sh\necho replayed\n", 0755);
        tree.write(c.staged, c.content, 0755);
        // Publishes the genuine build 101 of the matching type, which installInto then installs
        // over the planted copy.
        const QByteArray package = publishBuild101(c.appImage);
        installInto(tree, package);
    }
}

// After staging, each case changes the staged copy and then installs it, either at once or on
// quit. Nothing may switch, and the staged copy must be removed, so that a later install downloads
// it again and succeeds.
TEST_F(UpdaterEndToEnd, AStagedCopyChangedBeforeInstallingIsRefusedAndDownloadedAgain) {
    struct Case {
        const char* name;
        bool appImage;
        std::function<void(const InstallTree&)> tamper;
        QString error;
        bool onQuit = false;
    };
    // Each case appends the changed entry in parentheses, or only a full stop when the whole
    // package or image differs.
    const QString changed = "The prepared update was changed after it was checked";
    const QList<Case> cases = {
        {"program replaced", false,
         [](const InstallTree& tree) {
             tree.write("versions/101/bin/vellaro", "#!/bin/sh\necho planted\n", 0755);
         },
         changed + " (bin/vellaro)."},
        {"manifest changed", false,
         [](const InstallTree& tree) {
             tree.write("versions/101/vellaro-update.json", TestArchive::firstManifest("101"));
         },
         changed + " (vellaro-update.json)."},
        {"a file added", false,
         [](const InstallTree& tree) { tree.write("versions/101/share/planted", "x"); },
         changed + " (share/planted)."},
        {"a link swapped", false,
         [](const InstallTree& tree) {
             QFile::remove(tree.path("versions/101/share/program"));
             QFile::link("/bin/sh", tree.path("versions/101/share/program"));
         },
         changed + " (share/program)."},
        {"kept package replaced", false,
         [](const InstallTree& tree) { tree.write("versions/.101.package", "other bytes"); },
         changed + "."},
        {"installed on quit",
         false,
         [](const InstallTree& tree) {
             tree.write("versions/101/bin/vellaro", "#!/bin/sh\necho planted\n", 0755);
         },
         {},
         true},
        {"AppImage replaced with a fitting footer", true,
         [](const InstallTree& tree) {
             tree.write(".Vellaro.AppImage-101", TestArchive::appImage("planted image"), 0750);
         },
         changed + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallTree tree = c.appImage ? InstallTree::appImage() : InstallTree::versioned("100");
        const QByteArray package = publishBuild101(c.appImage);
        // Driver calls and relaunches are reset per case so the checks below see only this case.
        driver = RecordingDriver();
        relaunched.clear();
        auto updater = makeUpdater(tree.location);
        ASSERT_TRUE(updater->start());
        // Stages build 101, so the tamper below acts on a copy that has already been checked.
        checkAndDownload(*updater);
        c.tamper(tree);
        // Snapshot after tampering, so that removing the changed copy shows up as a difference.
        const QString tampered = tree.snapshot();
        // On quit the prompt is dismissed first so the copy stays pending, then installOnQuit runs
        // the same checks.
        if (c.onQuit) {
            driver.installReply(UpdateChoice::dismiss);
            updater->installOnQuit();
        } else {
            driver.installReply(UpdateChoice::install);
            waitFor("error");
            EXPECT_EQ(driver.errorMessage, c.error);
            EXPECT_TRUE(relaunched.isEmpty());
            driver.acknowledge();
        }
        // Nothing switched; the changed copy is gone, so the next check fetches it again.
        if (c.appImage) {
            EXPECT_EQ(tree.read("Vellaro.AppImage"), "running appimage");
            EXPECT_FALSE(QFileInfo::exists(tree.path(".Vellaro.AppImage-101")));
        } else {
            EXPECT_EQ(QFileInfo(tree.path("current")).symLinkTarget(), tree.path("versions/100"));
            EXPECT_FALSE(QFileInfo::exists(tree.path("versions/101")));
            EXPECT_FALSE(QFileInfo::exists(tree.path("versions/.101.package")));
        }
        // The tree must differ from its tampered state, which shows the changed copy was removed
        // rather than left for the next check.
        EXPECT_NE(tree.snapshot(), tampered);
        // The updater is released before installInto, which must then install build 101 from a
        // fresh download.
        updater.reset();
        installInto(tree, package);
    }
}

// After staging, the file or link that the install replaces is swapped for a folder holding a
// person's file. The rename then fails, so the staged copy is removed. The person's file stays,
// and the next check downloads again.
TEST_F(UpdaterEndToEnd, AnInstallRefusedByTheSystemRemovesItsStagedCopy) {
    // Something the rename cannot replace took the install's place after
    // staging: every later try would fail the same way.
    struct Row {
        const char* name;
        bool appImage;
        QString inTheWay;
        QString error;
        QStringList staged;
    };
    // The AppImage row blocks the AppImage file and the version folder row blocks the current
    // link; each lists what staging leaves.
    for (const Row& row : {Row{"AppImage",
                               true,
                               "Vellaro.AppImage",
                               "The update could not replace %1.",
                               {".Vellaro.AppImage-101"}},
                           Row{"version folder",
                               false,
                               "current",
                               "The update could not be linked in %1.",
                               {"versions/101", "versions/.101.package"}}}) {
        SCOPED_TRACE(row.name);
        InstallTree tree = row.appImage ? InstallTree::appImage() : InstallTree::versioned("100");
        const QByteArray package = publishBuild101(row.appImage);
        driver = RecordingDriver();
        const auto updater = makeUpdater(tree.location);
        ASSERT_TRUE(updater->start());
        checkAndDownload(*updater);
        for (const QString& staged : row.staged)
            ASSERT_TRUE(QFileInfo::exists(tree.path(staged))) << staged.toStdString();
        // Writing a file under the removed name makes a folder of that name, which the rename
        // cannot replace.
        ASSERT_TRUE(QFile::remove(tree.path(row.inTheWay)));
        tree.write(row.inTheWay + "/a person's file", "kept");
        driver.installReply(UpdateChoice::install);
        waitFor("error");
        // The error names the AppImage path or the install root, depending on the row.
        EXPECT_EQ(driver.errorMessage,
                  row.error.arg(row.appImage ? tree.location.appImagePath : tree.location.root));
        EXPECT_TRUE(relaunched.isEmpty());
        driver.acknowledge();
        for (const QString& staged : row.staged)
            EXPECT_FALSE(QFileInfo::exists(tree.path(staged))) << staged.toStdString();
        EXPECT_EQ(tree.read(row.inTheWay + "/a person's file"), "kept");
        // The next check downloads again rather than offering a copy that cannot go in.
        driver.calls.clear();
        // The staged copy is gone, so a new check must announce a fresh "found 101" and never
        // "found 101 staged".
        updater->checkForUpdates();
        waitFor("found 101");
        EXPECT_FALSE(driver.calls.contains("found 101 staged"));
        driver.updateReply(UpdateChoice::dismiss);
    }
}

// A build staged in one run and skipped is removed once a newer build is staged. Like-named files
// that are not our staged copies stay. After the install, only the installed build and the running
// one are left.
TEST_F(UpdaterEndToEnd, StagedCopiesOfSkippedBuildsGo) {
    // A person's file of a like name stays; so does another program's.
    // Stages `skipped`, then in a later run `next`, which is left ready to install.
    const auto stageBoth = [this](InstallTree& tree, const Release& skipped,
                                  const QByteArray& skippedPackage, const Release& next,
                                  const QByteArray& nextPackage) {
        publish(skipped, skippedPackage);
        driver = RecordingDriver();
        auto updater = makeUpdater(tree.location);
        EXPECT_TRUE(updater->start());
        checkAndDownload(*updater);
        driver.installReply(UpdateChoice::dismiss);
        updater.reset();
        publish(next, nextPackage);
        driver = RecordingDriver();
        updater = makeUpdater(tree.location);
        EXPECT_TRUE(updater->start());
        updater->checkForUpdates();
        waitFor("found " + next.build);
        driver.updateReply(UpdateChoice::install);
        waitFor("ready");
        return updater;
    };
    // Lists every entry in a folder, hidden ones included, since staged copies are dot-named.
    const auto entries = [](const InstallTree& tree, const QString& folder) {
        return QDir(tree.path(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    {
        SCOPED_TRACE("AppImage");
        InstallTree tree = InstallTree::appImage();
        // A person's notes share our prefix without a build, and another program's staged name
        // carries build 101; neither may be removed.
        tree.write(".Vellaro.AppImage-notes", "a person's notes");
        tree.write(".Other.AppImage-101", TestArchive::appImage("another program"));
        Release next = appImageRelease("102");
        next.path = "/Vellaro-1.2.AppImage";
        const QByteArray nextPackage = TestArchive::appImage("image 102", "102");
        const auto updater = stageBoth(tree, appImageRelease("101"),
                                       TestArchive::appImage("image 101"), next, nextPackage);
        // The skipped .Vellaro.AppImage-101 is gone; the staged 102 and the unrelated files
        // remain.
        EXPECT_EQ(entries(tree, "."), QStringList({".Other.AppImage-101", ".Vellaro.AppImage-102",
                                                   ".Vellaro.AppImage-notes", "Vellaro.AppImage"}))
            << "only the copy staged now stays";
        driver.installReply(UpdateChoice::install);
        EXPECT_EQ(tree.read("Vellaro.AppImage"), QString::fromUtf8(nextPackage));
        // Installing 102 consumes its staged copy and leaves the unrelated files.
        EXPECT_EQ(entries(tree, "."), QStringList({".Other.AppImage-101", ".Vellaro.AppImage-notes",
                                                   "Vellaro.AppImage"}));
    }
    {
        SCOPED_TRACE("version folder");
        InstallTree tree = InstallTree::versioned("100");
        Release next;
        next.build = "102";
        next.display = "1.2";
        next.path = "/vellaro-1.2.tar.xz";
        const auto updater = stageBoth(tree, Release(), TestArchive::versionFolder("1.1").toTarXz(),
                                       next, TestArchive::versionFolder("1.2", "102").toTarXz());
        // The skipped build's kept package is gone, and the new one is present.
        EXPECT_FALSE(entries(tree, "versions").contains(".101.package"));
        EXPECT_TRUE(entries(tree, "versions").contains(".102.package"));
        driver.installReply(UpdateChoice::install);
        EXPECT_EQ(tree.read("current/bin/vellaro"),
                  QString::fromUtf8(TestArchive::program("1.2", "102")));
        // After the install, only the previous build and the installed one remain under versions.
        EXPECT_EQ(entries(tree, "versions"), QStringList({"100", "102"}));
    }
}

} // namespace
} // namespace vellaro::test
