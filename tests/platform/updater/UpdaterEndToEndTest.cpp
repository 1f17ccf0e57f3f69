// The update engine against a real HTTPS server on the loopback interface,
// with keys made at test time and installs in temporary folders.
#include "InstallTree.h"
#include "RecordingDriver.h"
#include "TestArchive.h"
#include "platform/crypto/Ed25519.h"
#include "platform/session/Defaults.h"
#include "platform/session/FileLock.h"
#include "platform/session/LoginItem.h"
#include "platform/updater/Appcast.h"
#include "platform/updater/FreeSpace.h"
#include "platform/updater/HttpsTransfer.h"
#include "platform/updater/Updater.h"
#include "support/LoopbackHttpServer.h"
#include "support/ManualScheduler.h"
#include "support/TestCertificates.h"
#include "support/WaitUntil.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>

namespace vellaro {
namespace {

using test::InstallTree;
using test::LoopbackHttpServer;
using test::RecordingDriver;
using test::TestArchive;
using test::waitUntil;

// What the feed says about one package.
struct Release {
    // The feed's sparkle:version; SetUp makes the host build "100", so this default of "101" is
    // newer and gets offered, while "100" or a foreign os, arch or type leaves the copy up to
    // date.
    QString build = "101";
    QString display = "1.1";
    QString path = "/vellaro-1.1.tar.xz";
    // A non-negative value is written into the enclosure's length as given, so setting it one
    // above or below the real size makes the announced length disagree with the bytes served.
    qint64 length = -1;     // the package's size unless set
    QByteArray signature;   // base64; the package's own unless set
    bool unsigned_ = false; // no signature attribute at all
    // Must match the install's kind: the default fits an InstallTree::versioned tree, and
    // appImageRelease switches both type and path for an AppImage tree.
    QString type = InstallLocation::versionFolderType;
    QString os = "linux";
    // Defaults to the architecture this binary was built for, which SetUp also gives the host, so
    // only a case that overrides it sends a foreign processor.
    QString arch = QSysInfo::buildCpuArchitecture();
    // When empty, itemXml points the enclosure at this release's path on the loopback server; set
    // it to send the package somewhere else, such as a plain-http address.
    QUrl url; // the server's path unless set
};

// Each test gets a fresh HTTPS server on the loopback interface, a fresh Ed25519 key pair and a
// host that describes an installed build 100 at version 1.0. Updaters are built against the
// fixture's driver, defaults and manual scheduler, so tests drive both the dialog replies and the
// passing of time by hand.
class UpdaterEndToEnd : public ::testing::Test {
public:
    // Certificates are made once for the whole suite and shared through the static pointer; every
    // server presents the leaf, and every updater is given the CA.
    static void SetUpTestSuite() { certificates = new test::TestCertificates("localhost"); }
    static void TearDownTestSuite() { delete certificates; }

    void SetUp() override {
        // A failure to make the certificates stops each test here, before any server starts, and
        // prints the reason.
        ASSERT_TRUE(certificates->error().isEmpty()) << certificates->error().toStdString();
        server = std::make_unique<LoopbackHttpServer>(certificates->pluginLeaf());
        // A new key pair for each test: itemXml signs with its private half and the host checks
        // with its public half, so a signature made with any other key cannot verify.
        keys = *Ed25519::generate();
        host.version = "1.0";
        host.buildVersion = "100";
        // Tests that replace the server must also set this again, because the URL carries the old
        // server's port.
        host.appcastUrl = server->url("/appcast.xml");
        host.publicKey = keys.publicKey;
        host.architecture = QSysInfo::buildCpuArchitecture();
    }

    // Builds an Updater wired to the fixture: the real UTC clock, the suite's CA as the only extra
    // trust, and three callbacks that record what the updater does. Loaded feed items go into
    // loaded, each relaunch request adds the launcher path to relaunched and reports success, and
    // each quit request bumps quits.
    std::unique_ptr<Updater> makeUpdater(const InstallLocation& location) {
        auto updater = std::make_unique<Updater>(
            Updater::Collaborators{host,
                                   location,
                                   driver,
                                   defaults,
                                   scheduler,
                                   [] { return QDateTime::currentDateTimeUtc(); },
                                   {certificates->ca()},
                                   [this](const QList<AppcastItem>& items) { loaded = items; },
                                   [this](const QString& launcher) {
                                       // Returning true tells the updater the relaunch worked,
                                       // which is what lets an install end with "installed
                                       // relaunched".
                                       relaunched << launcher;
                                       return true;
                                   },
                                   [this] { ++quits; }});
        return updater;
    }

    // Renders one feed item for release and package. The signature is made over the exact package
    // bytes unless release.signature is set, and the length is the package size unless
    // release.length is set. For a default Release and a 1000-byte package, the enclosure gets the
    // server's /vellaro-1.1.tar.xz URL, length="1000", the version-folder type, linux, the build
    // CPU architecture and a fresh base64 signature.
    QByteArray itemXml(const Release& release, const QByteArray& package) const {
        // The signature covers the bytes passed in, not the bytes the server may later be told to
        // serve; that is how the flipped-byte case breaks verification.
        const QByteArray signature = release.signature.isEmpty()
                                         ? Ed25519::sign(keys.privateKeyPem, package).toBase64()
                                         : release.signature;
        const QUrl url = release.url.isEmpty() ? server->url(release.path) : release.url;
        return "<item><title>Vellaro " + release.display.toUtf8() +
               "</title>"
               "<sparkle:version>" +
               release.build.toUtf8() +
               "</sparkle:version>"
               "<sparkle:shortVersionString>" +
               release.display.toUtf8() +
               "</sparkle:shortVersionString>"
               "<description><![CDATA[<h2>" +
               release.display.toUtf8() +
               "</h2><h3>New</h3><ul><li>Faster</li></ul>]]></description>"
               "<enclosure url=\"" +
               url.toEncoded() + "\" length=\"" +
               QByteArray::number(release.length >= 0 ? release.length : package.size()) +
               "\" type=\"" + release.type.toUtf8() + "\" sparkle:os=\"" + release.os.toUtf8() +
               "\" vellaro:arch=\"" + release.arch.toUtf8() + "\"" +
               (release.unsigned_ ? QByteArray() : " sparkle:edSignature=\"" + signature + "\"") +
               "/></item>";
    }

    // Wraps item XML in an RSS channel that declares the sparkle and vellaro namespaces. Called
    // with no items, it gives a well-formed feed that offers nothing.
    static QByteArray feed(const QByteArray& items) {
        return "<?xml version=\"1.0\"?><rss version=\"2.0\" "
               "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\" "
               "xmlns:vellaro=\"urn:org.vellaro:appcast\"><channel><title>Vellaro</title>" +
               items + "</channel></rss>";
    }

    // An AppImage release whose build can be chosen; "999" is used to announce an older image as
    // newer, and "102" to offer a later one.
    static Release appImageRelease(const QString& build = "101") {
        Release release;
        release.build = build;
        release.type = InstallLocation::appImageType;
        release.path = "/Vellaro-1.1.AppImage";
        return release;
    }

    // Serves `package` and a feed offering it.
    void publish(const Release& release, const QByteArray& package) {
        // Cases below call serve again after publish to swap different bytes or a redirect in at
        // the same path.
        server->serve(release.path, {200, package, {}});
        server->serve("/appcast.xml", {200, feed(itemXml(release, package)), {}});
    }

    // Checks, accepts the offer and waits until the update is ready to install.
    void checkAndDownload(Updater& updater) {
        // The exact call "found 101" must appear, so this helper fits only releases announced as
        // build 101 that are not already staged, since those report "found 101 staged" instead.
        updater.checkForUpdates();
        waitFor("found 101");
        // Accepting the offer starts the download; "ready" comes once the package is fetched,
        // checked and staged beside the install.
        driver.updateReply(UpdateChoice::install);
        waitFor("ready");
    }

    // A fresh updater for `tree` takes the offered update: downloaded,
    // staged and installed; then `package` is what runs.
    void installInto(const InstallTree& tree, const QByteArray& package) {
        // A fresh driver, so waitFor only sees the calls of the updater made here and not those of
        // an earlier run on the same tree.
        driver = RecordingDriver();
        const auto updater = makeUpdater(tree.location);
        ASSERT_TRUE(updater->start());
        checkAndDownload(*updater);
        // The install runs inside this reply, which is why the files are checked right after it
        // with no waiting.
        driver.installReply(UpdateChoice::install);
        // An AppImage install replaces the single file with the package bytes; a versioned install
        // makes current point at a folder whose program is the 1.1 script.
        if (tree.location.kind == InstallLocation::Kind::appImage) {
            EXPECT_EQ(tree.read("Vellaro.AppImage"), QString::fromUtf8(package));
        } else {
            EXPECT_EQ(tree.read("current/bin/vellaro"),
                      QString::fromUtf8(TestArchive::program("1.1")));
        }
    }

    // Polls until the driver has recorded exactly this call; on timeout the failure message lists
    // every call made so far.
    void waitFor(const QString& call) {
        ASSERT_TRUE(waitUntil([&] { return driver.calls.contains(call); }))
            << driver.calls.join(", ").toStdString();
    }

    // Set by SetUpTestSuite and deleted by TearDownTestSuite; shared by every test in the suite.
    static inline test::TestCertificates* certificates = nullptr;
    std::unique_ptr<LoopbackHttpServer> server;
    Ed25519::KeyPair keys;
    HostInfo host;
    RecordingDriver driver;
    Defaults defaults{QString()};
    // Time only moves when a test calls advance, so scheduled checks, stall timeouts and deadlines
    // fire exactly when a test decides.
    test::ManualScheduler scheduler;
    // Filled by makeUpdater's feed callback with the items of the latest parsed feed.
    QList<AppcastItem> loaded;
    QStringList relaunched;
    int quits = 0;
};

// Four feeds that each carry one item the host must not take: the same build, another os, another
// processor and an AppImage for a versioned install. In each case the feed is parsed (loaded holds
// the item), the check date is recorded, and the driver only sees "not found" and then the
// dismissal.
TEST_F(UpdaterEndToEnd, UpToDateWhenNothingOfOursIsNewer) {
    struct Case {
        const char* name;
        Release release;
    };
    Release same;
    same.build = "100";
    Release windows;
    windows.os = "windows";
    Release otherArch;
    otherArch.arch = "sparc";
    Release appImage;
    appImage.type = InstallLocation::appImageType;
    for (const Case& c : {Case{"same build", same}, Case{"other os", windows},
                          Case{"other arch", otherArch}, Case{"other type", appImage}}) {
        // A fresh tree for each case, while the server and the published feed are overwritten in
        // place.
        InstallTree tree = InstallTree::versioned("100");
        publish(c.release, TestArchive::versionFolder("1.1").toTarXz());
        driver = RecordingDriver();
        const auto updater = makeUpdater(tree.location);
        ASSERT_TRUE(updater->start());
        updater->checkForUpdates();
        waitFor("not found");
        // One loaded item proves the feed was read and parsed; the refusal comes from matching,
        // not from a parse failure.
        EXPECT_EQ(loaded.size(), 1) << c.name;
        EXPECT_TRUE(updater->lastUpdateCheckDate().has_value());
        driver.acknowledge();
        EXPECT_EQ(driver.calls, QStringList({"checking", "not found", "dismiss"})) << c.name;
    }
}

// Full happy path for a versioned install: check, download, stage beside the running copy, then
// switch current to the new folder and relaunch. The check after staging shows that only the new
// folder and its kept package were added, and the running version is untouched.
TEST_F(UpdaterEndToEnd, InstallsASignedVersionFolderAndRelaunches) {
    InstallTree tree = InstallTree::versioned("100");
    const QByteArray package = TestArchive::versionFolder("1.1").toTarXz();
    publish(Release(), package);
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());
    const QString before = tree.snapshot();

    updater->checkForUpdates();
    waitFor("found 101");
    EXPECT_EQ(driver.found.displayVersion, "1.1");
    driver.updateReply(UpdateChoice::install);
    waitFor("ready");
    // The driver's byte count matches the package size exactly, and the last progress report is a
    // full 1.0.
    EXPECT_EQ(driver.received, quint64(package.size()));
    EXPECT_EQ(driver.lastProgress, 1.0);
    // Staged beside the install; nothing in use has changed.
    EXPECT_EQ(QFileInfo(tree.path("current")).symLinkTarget(), tree.path("versions/100"));
    // Snapshot lines begin with the entry's path, so removing the staged entries should leave
    // exactly the listing from before the download.
    QStringList staged = tree.snapshot().split('\n');
    // The unpacked folder and the signed package it came from.
    staged.removeIf([](const QString& line) {
        // The trailing space limits the second match to the kept package file itself, not to any
        // other name that starts the same way.
        return line.startsWith("versions/101") || line.startsWith("versions/.101.package ");
    });
    EXPECT_EQ(staged.join('\n'), before);
    EXPECT_EQ(tree.read("versions/100/bin/vellaro"), "#!/bin/sh\necho running\n");

    driver.installReply(UpdateChoice::install);
    // "expect N" reports the announced size before extraction; "installed relaunched" and
    // "dismiss" close the flow once the relaunch callback has succeeded.
    EXPECT_EQ(driver.calls,
              QStringList({"checking", "found 101", "download",
                           QStringLiteral("expect %1").arg(package.size()), "extracting", "ready",
                           "installing", "installed relaunched", "dismiss"}));
    EXPECT_EQ(QFileInfo(tree.path("current")).symLinkTarget(), tree.path("versions/101"));
    EXPECT_EQ(tree.read("current/bin/vellaro"), QString::fromUtf8(TestArchive::program("1.1")));
    EXPECT_TRUE(QFileInfo(tree.path("current/bin/vellaro")).isExecutable());
    // share/program is a link in the archive; after the switch it must resolve to the new folder's
    // program, which shows links are kept as links when unpacked.
    EXPECT_EQ(QFileInfo(tree.path("current/share/program")).canonicalFilePath(),
              QFileInfo(tree.path("versions/101/bin/vellaro")).canonicalFilePath());
    // The folder of the build that was running is kept after the switch, so current can move
    // without deleting files still in use.
    EXPECT_TRUE(QFileInfo::exists(tree.path("versions/100"))) << "the running copy stays";
    EXPECT_FALSE(QFileInfo::exists(tree.path("versions/99")));
    EXPECT_FALSE(QFileInfo::exists(tree.path("current.new")));
    // Exactly one relaunch through the install's launcher, then exactly one quit.
    EXPECT_EQ(relaunched, QStringList{tree.location.launcherPath});
    EXPECT_EQ(quits, 1);
}

// Redirect chains of 2, 5 and 6 hops for the feed, with the package always two hops deep. Chains
// within HttpsTransfer::maximumRedirects are followed and the install completes; a longer one ends
// the check with an error after the allowed number of requests.
TEST_F(UpdaterEndToEnd, FollowsUpToFiveRedirectsThatStayOnHttps) {
    // Feed and package each reached through a chain of `hops` redirects.
    const auto chain = [this](const QString& path, int hops) {
        // Read before any serve below overwrites path, so publish must have run first.
        const LoopbackHttpServer::Response target = server->response(path);
        QString from = path;
        for (int hop = 1; hop <= hops; ++hop) {
            const QString to = QStringLiteral("%1.hop%2").arg(path).arg(hop);
            server->serve(from, {302, "moved", server->url(to).toEncoded()});
            from = to;
        }
        server->serve(from, target);
    };
    for (const int hops : {2, 5, 6}) {
        SCOPED_TRACE(hops);
        // A fresh server for each hop count, so no earlier chain lingers and requestedPaths counts
        // only this round.
        server = std::make_unique<LoopbackHttpServer>(certificates->pluginLeaf());
        host.appcastUrl = server->url("/appcast.xml");
        InstallTree tree = InstallTree::versioned("100");
        publish(Release(), TestArchive::versionFolder("1.1").toTarXz());
        chain("/appcast.xml", hops);
        // The package stays at two hops in every round, so only the feed's chain tests the limit.
        chain("/vellaro-1.1.tar.xz", std::min(hops, 2));
        driver = RecordingDriver();
        const auto updater = makeUpdater(tree.location);
        ASSERT_TRUE(updater->start());
        if (hops > HttpsTransfer::maximumRedirects) {
            updater->checkForUpdates();
            waitFor("error");
            EXPECT_EQ(driver.errorMessage, "The update server answered with too many redirects.");
            // The first request plus each redirect followed up to the limit; the next redirect is
            // refused without being requested.
            EXPECT_EQ(server->requestedPaths().size(), HttpsTransfer::maximumRedirects + 1);
            continue;
        }
        checkAndDownload(*updater);
        // Feed requests are hops + 1 and the package takes 3 (its path and two hops). For 5 hops
        // that is 6 + 3 = 9.
        EXPECT_EQ(server->requestedPaths().size(), hops + 1 + 3);
        EXPECT_EQ(server->requestedPaths().last(), "/vellaro-1.1.tar.xz.hop2");
        driver.installReply(UpdateChoice::install);
        EXPECT_EQ(tree.read("current/bin/vellaro"), QString::fromUtf8(TestArchive::program("1.1")));
    }
}

// Drives HttpsTransfer on its own with a plain-http package URL on the loopback address. With a
// remote https feed the transfer must refuse with the HTTPS-only message; with a plain-http feed
// on the loopback interface it must not refuse, and any other error, such as a refused connection
// on port 9, is accepted.
TEST_F(UpdaterEndToEnd, APackageOnPlainHttpHereIsFetchedOnlyForAFeedFromHere) {
    const QUrl package(QStringLiteral("http://127.0.0.1:9/vellaro-1.1.tar.xz"));
    const QString refusal =
        QStringLiteral("Updates are only fetched over HTTPS (refused %1).").arg(package.toString());
    struct Row {
        const char* feed;
        bool refused;
    };
    for (const Row& row : {Row{"https://updates.example.org/appcast.xml", true},
                           Row{"http://127.0.0.1:8000/appcast.xml", false}}) {
        SCOPED_TRACE(row.feed);
        QNetworkAccessManager network;
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        // The first field is the transfer's size limit and the second is the download deadline the
        // updater uses.
        HttpsTransfer transfer(network, scheduler, sink, {1024, Updater::downloadDeadline},
                               {certificates->ca()});
        std::optional<QString> error;
        QObject::connect(&transfer, &HttpsTransfer::finished,
                         [&](const QString& text) { error = text; });
        // The second argument is the URL of the feed that announced this package; the refusal
        // depends on it.
        transfer.start(package, QUrl(QString::fromLatin1(row.feed)));
        ASSERT_TRUE(waitUntil([&] { return error.has_value(); }));
        // Only whether the error equals the refusal is checked, so the allowed loopback row passes
        // whatever error its unreachable port produces.
        EXPECT_EQ(*error == refusal, row.refused) << error->toStdString();
    }
}

// The server sends 4000 spaces with a short real pause between them, and the manual clock is moved
// 10 s each time a new chunk arrives. Steady arrivals keep the stall timer quiet, so only the
// overall check deadline may end the transfer.
TEST_F(UpdaterEndToEnd, ATricklingFeedIsEndedByTheCheckDeadline) {
    // A byte every 10 s never stalls the transfer; the deadline ends it.
    server->serve("/appcast.xml",
                  {200, feed(QByteArray(4000, ' ')), {}, std::chrono::milliseconds(10)});
    QNetworkAccessManager network;
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    // Limited to the feed's maximum size and the check deadline, the same pair the updater uses
    // for a feed.
    HttpsTransfer transfer(network, scheduler, sink, {Appcast::maximumSize, Updater::checkDeadline},
                           {certificates->ca()});
    qint64 received = 0;
    std::optional<QString> error;
    QObject::connect(&transfer, &HttpsTransfer::received, [&](qint64 bytes) { received += bytes; });
    QObject::connect(&transfer, &HttpsTransfer::finished,
                     [&](const QString& text) { error = text; });
    const auto started = scheduler.now();
    transfer.start(server->url("/appcast.xml"));
    while (!error) {
        const qint64 before = received;
        // Waits for at least one more byte before moving time, so each 10 s step follows real
        // progress.
        ASSERT_TRUE(waitUntil([&] { return received > before; }));
        scheduler.advance(std::chrono::seconds(10));
        // Guards against the deadline failing to fire: the clock must never pass it while the loop
        // is still waiting.
        ASSERT_LE(scheduler.now() - started, Updater::checkDeadline);
    }
    EXPECT_EQ(error->toStdString(), "The update server took too long to answer.");
    // Exact equality holds only if checkDeadline is a whole multiple of the 10 s steps, since the
    // clock moves only in those steps.
    EXPECT_TRUE(scheduler.now() - started == Updater::checkDeadline);
    // Fewer bytes than the body alone holds, so the transfer was cut off before the feed finished.
    EXPECT_LT(received, 4000);
}

// After abort no timer of the transfer may stay queued, and the scheduler is destroyed before the
// transfer; the transfer's destructor must then leave the scheduler alone.
TEST_F(UpdaterEndToEnd, AStoppedTransferDeletedLaterLeavesItsSchedulerAlone) {
    // The updater stops a transfer and deletes it on a later turn of the
    // loop, when the scheduler it used may be gone.
    auto ownScheduler = std::make_unique<test::ManualScheduler>();
    QNetworkAccessManager network;
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    auto transfer = std::make_unique<HttpsTransfer>(
        network, *ownScheduler, sink,
        HttpsTransfer::Limits{Appcast::maximumSize, Updater::checkDeadline},
        QList<QSslCertificate>{certificates->ca()});
    server->serve("/appcast.xml", {200, feed(""), {}});
    transfer->start(server->url("/appcast.xml"));
    transfer->abort();
    EXPECT_EQ(ownScheduler->pendingCount(), 0u);
    // This order of the two resets is the situation being tested; swapping it would not exercise
    // it.
    ownScheduler.reset();
    transfer.reset();
}

// The server answers the feed with an hour's delay. The scheduled check sends one request and then
// gives up after HttpsTransfer::stallTimeout, leaving the updater idle. A check started by hand
// afterwards still runs and reports the stall as an error.
TEST_F(UpdaterEndToEnd, AFeedThatSendsNothingEndsTheCheckAndLaterChecksRun) {
    InstallTree tree = InstallTree::versioned("100");
    server->serve("/appcast.xml", {200, feed(""), {}, std::chrono::hours(1)});
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());
    scheduler.advance(Updater::firstCheckDelay);
    // Waiting for the request keeps the stall timer from being started before the transfer exists.
    ASSERT_TRUE(waitUntil([&] { return server->requestedPaths().size() == 1; }));
    scheduler.advance(HttpsTransfer::stallTimeout);
    EXPECT_TRUE(updater->isIdle()) << "a stuck check does not hold later ones back";
    updater->checkForUpdates();
    scheduler.advance(HttpsTransfer::stallTimeout);
    // Only the check made by hand shows up in the driver; the scheduled check before it made no
    // calls there.
    EXPECT_EQ(driver.calls, QStringList({"checking", "error"}));
    EXPECT_EQ(driver.errorMessage.toStdString(), "The update server stopped answering.");
}

// Simulates being launched from inside another program's AppImage: its APPIMAGE, APPDIR, ARGV0 and
// OWD variables and its fuse mount reach this process, while the real executable sits in a
// versioned tree. Resolution must still give a version-folder install with our own launcher; an
// AppImage release is not offered, the versioned update installs, the other program's files stay
// byte for byte, and the login entry starts our launcher.
TEST_F(UpdaterEndToEnd, AnotherProgramsAppImageInheritedIsNeitherOfferedNorTouched) {
    // Started from a terminal that is itself an AppImage: its runtime's
    // variables and mount reach us, and our own install is a versioned one.
    InstallTree tree = InstallTree::versioned("100");
    QTemporaryDir apps;
    const QString other = apps.filePath("OtherApp-x86_64.AppImage");
    const QString otherMount = apps.filePath(".mount_OtherAxYzWv");
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::WriteOnly));
    otherFile.write("the other program");
    otherFile.close();
    ASSERT_TRUE(otherFile.setPermissions(otherFile.permissions() | QFile::ExeOwner));
    ASSERT_TRUE(QDir().mkpath(otherMount));
    QProcessEnvironment inherited;
    inherited.insert("APPIMAGE", other);
    inherited.insert("APPDIR", otherMount);
    inherited.insert("ARGV0", other);
    inherited.insert("OWD", apps.path());
    InstallLocation::Facts facts = InstallLocation::Facts::fromSystem(
        QFileInfo(tree.path("versions/100/bin/vellaro")).canonicalFilePath(), inherited);
    // A mountinfo line whose mount point is the other program's mount folder and whose fuse type
    // names its AppImage.
    facts.mountInfo = "62 22 0:53 / " + QFile::encodeName(otherMount) +
                      " ro - fuse.OtherApp-x86_64.AppImage OtherApp-x86_64.AppImage ro\n";
    const InstallLocation location = InstallLocation::resolve(facts);
    ASSERT_EQ(location.kind, InstallLocation::Kind::versionFolder);
    // Canonical, since the temporary folder may be reached through a link and the resolved
    // location uses real paths.
    const QString ownLauncher = QFileInfo(tree.root()).canonicalFilePath() + "/current/bin/vellaro";
    EXPECT_EQ(location.launcherPath, ownLauncher);
    const auto listing = [&] {
        return QDir(apps.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList before = listing();

    // An AppImage release is not for this copy.
    publish(appImageRelease(), TestArchive::appImage("new image"));
    // Kept in a non-const pointer so it can be destroyed before installInto builds a second
    // updater on the same tree.
    auto updater = makeUpdater(location);
    ASSERT_TRUE(updater->start());
    updater->checkForUpdates();
    waitFor("not found");
    driver.acknowledge();
    updater.reset();

    const QByteArray package = TestArchive::versionFolder("1.1").toTarXz();
    publish(Release(), package);
    // A copy of the tree carrying the resolved location, so installInto uses the same launcher and
    // kind the resolver chose.
    InstallTree own = tree;
    own.location = location;
    installInto(own, package);
    EXPECT_EQ(relaunched.last(), ownLauncher);
    EXPECT_EQ(listing(), before);
    QFile after(other);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), "the other program");

    // "Open Vellaro at login" starts our own install.
    QTemporaryDir config;
    // No second folder is given, so only the config folder holds the login entry.
    LoginItem login(location.launcherPath, LoginItem::Folders{config.path(), {}});
    ASSERT_TRUE(login.registerItem());
    QFile entry(login.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains("Exec=" + LoginItem::execValue(ownLauncher))) << text.toStdString();
    EXPECT_FALSE(text.contains("OtherApp")) << text.toStdString();
}

// An AppImage install replaces the file in place with the package and keeps the listed
// permissions. Start-up removes the partial download a stopped run of ours left behind, but keeps
// another program's download file.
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
    // Staging writes beside the running file and leaves it unchanged until the install reply.
    EXPECT_EQ(tree.read("Vellaro.AppImage"), "running appimage");
    driver.installReply(UpdateChoice::install);

    EXPECT_EQ(tree.read("Vellaro.AppImage"), package);
    // Owner read, write and execute plus group read and execute, nothing for others; Qt reports
    // the owner bits twice, once as Owner and once as User.
    EXPECT_EQ(QFileInfo(tree.path("Vellaro.AppImage")).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                  QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup);
    // The stale download and the staged copy are both gone, while the other program's file
    // remains.
    EXPECT_EQ(QDir(tree.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({".other.download", "Vellaro.AppImage"}));
}

// A second check while the offer waits only brings the open flow forward. Dismissing at the
// install step keeps the staged copy for quit; a later check offers it as already staged, and
// installOnQuit switches current without relaunching.
TEST_F(UpdaterEndToEnd, LaterInstallsOnQuitAndAStagedCopyIsOfferedAsSuch) {
    InstallTree tree = InstallTree::versioned("100");
    publish(Release(), TestArchive::versionFolder("1.1").toTarXz());
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());
    updater->checkForUpdates();
    waitFor("found 101");
    updater->checkForUpdates();
    // No new "checking" appears; the waiting flow is brought to focus instead.
    EXPECT_EQ(driver.calls.last(), "in focus") << "a waiting flow comes forward";
    driver.updateReply(UpdateChoice::install);
    waitFor("ready");
    driver.installReply(UpdateChoice::dismiss);
    EXPECT_EQ(driver.calls.last(), "dismiss");
    EXPECT_TRUE(updater->hasUpdateForQuit());

    // Checking again finds the staged copy; its reply would install at once.
    driver.calls.clear();
    updater->checkForUpdates();
    // The staged copy is recognised, so the offer skips the download, and accepting it would
    // install right away.
    waitFor("found 101 staged");
    driver.updateReply(UpdateChoice::dismiss);
    EXPECT_EQ(QFileInfo(tree.path("current")).symLinkTarget(), tree.path("versions/100"));

    updater->installOnQuit();
    // Installing at quit moves current but calls no relaunch, since the program is quitting
    // anyway.
    EXPECT_EQ(QFileInfo(tree.path("current")).symLinkTarget(), tree.path("versions/101"));
    EXPECT_TRUE(relaunched.isEmpty());
}

// A staged copy is only reused if it carries this build and came from the signed bytes. Each case
// plants a staged copy that is missing a manifest, names another build, or has a fitting manifest
// but unsigned origin, and the updater must download the package again. installInto waits for the
// exact "found 101", which a copy taken as staged would replace with "found 101 staged".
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
        // Version-folder cases always plant a program, so a copy that differs only in its manifest
        // still looks complete.
        if (!c.appImage)
            tree.write("versions/101/bin/vellaro", "#!/bin/sh\necho replayed\n", 0755);
        // Each planted file is executable, like a real staged program.
        tree.write(c.staged, c.content, 0755);
        const QByteArray package = c.appImage ? TestArchive::appImage("new image")
                                              : TestArchive::versionFolder("1.1").toTarXz();
        publish(c.appImage ? appImageRelease() : Release(), package);
        installInto(tree, package);
    }
}

// Every tampered, mis-signed, mis-sized, misrouted or unsafe package is refused with an error,
// nothing is reported ready, the tree is byte for byte as before, and nothing is written outside
// it. Where a message is given, it must match exactly; other cases only need some non-empty error.
TEST_F(UpdaterEndToEnd, RefusesEveryTamperedOrBrokenUpdateLeavingTheInstallAlone) {
    const QByteArray package = TestArchive::versionFolder("1.1").toTarXz();
    QByteArray flipped = package;
    // XOR with 0x20 flips one bit in the middle of the package, after the signature over the
    // unchanged bytes has been made.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x20);
    const auto otherKey = Ed25519::generate();
    // Only packs the archive; publish signs it, so these packages carry valid signatures and must
    // be refused for their contents.
    const auto signedArchive = [](const TestArchive& archive) { return archive.toTarXz(); };
    // An absolute path in the temp folder, named after this process, that an unsafe unpack would
    // create; each case checks that it does not exist.
    const QString absolute = QDir::temp().filePath(
        QStringLiteral("vellaro-absolute-%1").arg(QCoreApplication::applicationPid()));

    const QString replayed = "The update is build 101, but the feed announced build 999.";
    const QString noManifest = "The update carries no build number (vellaro-update.json); "
                               "packages made before Vellaro checked it are refused.";
    const QString otherProcessor =
        QStringLiteral("The update is built for %1 computers; this one is %2.")
            .arg(QString::fromUtf8(TestArchive::otherArchitecture()),
                 QSysInfo::buildCpuArchitecture());

    struct Case {
        QString name;
        std::function<void(UpdaterEndToEnd&)> setUp;
        // Left empty when any non-empty error will do.
        QString error = {}; // the message, where it is the point of the case
        bool appImage = false;
    };
    const QList<Case> cases = {
        {"flipped byte",
         [&](UpdaterEndToEnd& t) {
             t.publish(Release(), package);
             t.server->serve("/vellaro-1.1.tar.xz", {200, flipped, {}});
         }},
        {"other key",
         [&](UpdaterEndToEnd& t) {
             Release release;
             release.signature = Ed25519::sign(otherKey->privateKeyPem, package).toBase64();
             t.publish(release, package);
         }},
        {"unsigned",
         [&](UpdaterEndToEnd& t) {
             Release release;
             release.unsigned_ = true;
             t.publish(release, package);
         }},
        {"shorter than announced",
         [&](UpdaterEndToEnd& t) {
             Release release;
             // One byte more than the package, so the download ends short of what the feed
             // announced.
             release.length = package.size() + 1;
             t.publish(release, package);
         }},
        {"longer than announced",
         [&](UpdaterEndToEnd& t) {
             Release release;
             // One byte less than the package, so the server sends more than the feed announced.
             release.length = package.size() - 1;
             t.publish(release, package);
         }},
        {"package missing",
         [&](UpdaterEndToEnd& t) {
             t.publish(Release(), package);
             t.server->serve("/vellaro-1.1.tar.xz", {404, "gone", {}});
         }},
        {"feed missing",
         [&](UpdaterEndToEnd& t) {
             t.server->serve("/appcast.xml", {404, "", {}});
         }},
        {"malformed feed",
         [&](UpdaterEndToEnd& t) {
             t.server->serve("/appcast.xml", {200, "<rss><channel><item></channel>", {}});
         }},
        {"feed over the cap",
         [&](UpdaterEndToEnd& t) {
             // A comment of maximumSize bytes pushes the feed past the cap even though a valid,
             // signed item follows it.
             t.server->serve("/appcast.xml", {200,
                                              feed("<!--" + QByteArray(Appcast::maximumSize, 'x') +
                                                   "-->" + t.itemXml(Release(), package)),
                                              {}});
             t.server->serve("/vellaro-1.1.tar.xz", {200, package, {}});
         }},
        {"redirect to plain http",
         [&](UpdaterEndToEnd& t) {
             t.publish(Release(), package);
             t.server->serve("/vellaro-1.1.tar.xz",
                             {302, "", "http://192.0.2.1/vellaro-1.1.tar.xz"});
         }},
        {"redirect loop",
         [&](UpdaterEndToEnd& t) {
             t.publish(Release(), package);
             // The package path redirects to itself, so the chain never ends.
             t.server->serve("/vellaro-1.1.tar.xz",
                             {302, "", t.server->url("/vellaro-1.1.tar.xz").toEncoded()});
         }},
        {"plain http elsewhere",
         [&](UpdaterEndToEnd& t) {
             Release release;
             release.url = QUrl("http://192.0.2.1/vellaro-1.1.tar.xz");
             t.publish(release, package);
         }},
        {"parent folder in the archive",
         [&](UpdaterEndToEnd& t) {
             // An entry whose path climbs out of the version folder with "..".
             t.publish(Release(),
                       signedArchive(TestArchive::versionFolder("1.1").file("../escaped", "x")));
         }},
        {"absolute path in the archive",
         [&](UpdaterEndToEnd& t) {
             t.publish(Release(),
                       signedArchive(TestArchive::versionFolder("1.1").file(absolute, "x")));
         }},
        {"link leading out of the archive",
         [&](UpdaterEndToEnd& t) {
             t.publish(Release(), signedArchive(TestArchive::versionFolder("1.1").link(
                                      "share/out", "../../..")));
         }},
        {"writing through a link",
         [&](UpdaterEndToEnd& t) {
             // share/here links to share itself, so the next file would be written through the
             // link.
             t.publish(Release(), signedArchive(TestArchive::versionFolder("1.1")
                                                    .link("share/here", ".")
                                                    .file("share/here/planted", "x")));
         }},
        {"link through a link",
         [&](UpdaterEndToEnd& t) {
             // Traced: share/up points at the folder's root; share/up/share/up lands on the root
             // again, and the final ".." leaves the archive, so escape would point outside it.
             t.publish(Release(), signedArchive(TestArchive::versionFolder("1.1")
                                                    .link("share/up", "..")
                                                    .link("escape", "share/up/share/up/..")));
         }},
        {"no program inside",
         [&](UpdaterEndToEnd& t) {
             t.publish(Release(), signedArchive(TestArchive().file("readme", "nothing")));
         }},
        // A genuinely signed older build replayed under a newer number.
        {"older build announced as newer",
         [&](UpdaterEndToEnd& t) {
             // A correctly signed build-101 package whose manifest names 101, announced in the
             // feed as build 999.
             Release release;
             release.build = "999";
             t.publish(release, package);
         },
         replayed},
        {"no manifest",
         [&](UpdaterEndToEnd& t) {
             TestArchive archive = TestArchive::versionFolder("1.1");
             // Entry 0 of a version-folder archive is its manifest, so dropping it leaves a
             // package with no build number.
             archive.entries.removeFirst();
             t.publish(Release(), signedArchive(archive));
         },
         noManifest},
        {"AppImage: older build announced as newer",
         [&](UpdaterEndToEnd& t) {
             t.publish(appImageRelease("999"), TestArchive::appImage("older image"));
         },
         replayed, true},
        {"AppImage: no manifest",
         [&](UpdaterEndToEnd& t) {
             // Raw bytes with no footer, so the AppImage carries no manifest at all.
             t.publish(appImageRelease(), "an AppImage made before the manifest");
         },
         noManifest, true},
        // The release's own signed package for another processor, behind our item.
        {"another processor's package",
         [&](UpdaterEndToEnd& t) {
             t.publish(Release(),
                       TestArchive::versionFolder("1.1", "101", TestArchive::otherArchitecture())
                           .toTarXz());
         },
         otherProcessor},
        {"AppImage: another processor's package",
         [&](UpdaterEndToEnd& t) {
             t.publish(
                 appImageRelease(),
                 TestArchive::appImage(
                     "arm image", "101",
                     TestArchive::manifest("101", "appimage", TestArchive::otherArchitecture())));
         },
         otherProcessor, true},
        {"AppImage: a version folder's manifest",
         [&](UpdaterEndToEnd& t) {
             t.publish(appImageRelease(),
                       TestArchive::appImage("image", "101", TestArchive::manifest("101")));
         },
         "The update is a version folder, but this copy is installed as an AppImage.", true},
        // Packages made before the manifest named the processor: the program answers.
        {"a program that answers with another build",
         [&](UpdaterEndToEnd& t) {
             TestArchive archive = TestArchive::versionFolder("1.1");
             // The first-form manifest holds no processor, so the updater falls back to running
             // the program; entry 2 is that program, here reporting build 99.
             archive.entries[0].content = TestArchive::firstManifest("101");
             archive.entries[2].content = TestArchive::program("1.1", "99");
             t.publish(Release(), signedArchive(archive));
         },
         "The update does not say it is build 101."},
        {"a program that does not start here",
         [&](UpdaterEndToEnd& t) {
             TestArchive archive = TestArchive::versionFolder("1.1");
             archive.entries[0].content = TestArchive::firstManifest("101");
             // Looks like an executable to the loader but cannot start here, so running it fails
             // with execve's format error.
             archive.entries[2].content = "\x7f"
                                          "ELF built for another processor";
             t.publish(Release(), signedArchive(archive));
         },
         "The update does not start on this computer (execve: Exec format error)."},
        {"AppImage: footer longer than the file",
         [&](UpdaterEndToEnd& t) {
             // The footer's number claims more bytes than the file holds, so the manifest cannot
             // be located.
             t.publish(appImageRelease(), "{}vellaro-update.json 00000999\n");
         },
         "The update's build number cannot be read (vellaro-update.json).", true},
    };
    // Each case gets a fresh server and tree, so no serve override or staged file from an earlier
    // case carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        server = std::make_unique<LoopbackHttpServer>(certificates->pluginLeaf());
        host.appcastUrl = server->url("/appcast.xml");
        InstallTree tree = c.appImage ? InstallTree::appImage() : InstallTree::versioned("100");
        c.setUp(*this);
        driver = RecordingDriver();
        const auto updater = makeUpdater(tree.location);
        ASSERT_TRUE(updater->start());
        const QString before = tree.snapshot();
        updater->checkForUpdates();
        // Feed-level failures end in "error" without an offer; otherwise the offer is accepted
        // below so the download and checks run.
        ASSERT_TRUE(waitUntil([&] {
            return driver.calls.contains("error") ||
                   !driver.calls.filter(QRegularExpression("^found ")).isEmpty();
        })) << driver.calls.join(", ").toStdString();
        if (!driver.calls.contains("error"))
            driver.updateReply(UpdateChoice::install);
        waitFor("error");
        EXPECT_FALSE(driver.errorMessage.isEmpty());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(driver.errorMessage, c.error);
        }
        EXPECT_FALSE(driver.calls.contains("ready"));
        // The install tree is unchanged: any partial or staged files were removed after the
        // refusal.
        EXPECT_EQ(tree.snapshot(), before);
        EXPECT_FALSE(QFileInfo::exists(absolute));
        EXPECT_FALSE(QFileInfo::exists(tree.path("../escaped")));
        driver.acknowledge();
        EXPECT_EQ(driver.calls.last(), "dismiss");
        // For these two the refusal comes from the feed item alone, so the package URL is never
        // requested.
        if (c.name == "unsigned" || c.name == "plain http elsewhere") {
            EXPECT_FALSE(server->requestedPaths().contains("/vellaro-1.1.tar.xz"));
        }
    }
}

// After a good download is staged, one part of the staged copy is changed. Installing must then
// refuse with a message naming the changed path, where there is one, or, at quit, silently skip.
// Nothing switches, the staged copy and kept package are removed, and a fresh updater downloads
// and installs the package again.
TEST_F(UpdaterEndToEnd, AStagedCopyChangedBeforeInstallingIsRefusedAndDownloadedAgain) {
    struct Case {
        const char* name;
        bool appImage;
        std::function<void(const InstallTree&)> tamper;
        QString error;
        bool onQuit = false;
    };
    // Cases append the changed relative path in parentheses, or only a period when the change is
    // to a whole file with no inner path.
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
             // Replaces the link in the staged folder with one to the system shell, which a
             // comparison of file contents alone would not notice.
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
             // A fully valid AppImage with a fitting footer, but not the bytes that were signed.
             tree.write(".Vellaro.AppImage-101", TestArchive::appImage("planted image"), 0750);
         },
         changed + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallTree tree = c.appImage ? InstallTree::appImage() : InstallTree::versioned("100");
        const QByteArray package = c.appImage ? TestArchive::appImage("new image")
                                              : TestArchive::versionFolder("1.1").toTarXz();
        publish(c.appImage ? appImageRelease() : Release(), package);
        driver = RecordingDriver();
        // Cleared so the check that no relaunch happened sees only this case.
        relaunched.clear();
        auto updater = makeUpdater(tree.location);
        ASSERT_TRUE(updater->start());
        checkAndDownload(*updater);
        c.tamper(tree);
        const QString tampered = tree.snapshot();
        if (c.onQuit) {
            driver.installReply(UpdateChoice::dismiss);
            // The quit path has no dialog, so only the file checks below show that the changed
            // copy was rejected.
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
        // The snapshot after tampering differs from the end state, showing the changed copy was
        // removed rather than kept.
        EXPECT_NE(tree.snapshot(), tampered);
        // Destroyed before installInto makes its own updater on the same tree.
        updater.reset();
        installInto(tree, package);
    }
}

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
    const auto entries = [](const InstallTree& tree, const QString& folder) {
        return QDir(tree.path(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    {
        SCOPED_TRACE("AppImage");
        InstallTree tree = InstallTree::appImage();
        tree.write(".Vellaro.AppImage-notes", "a person's notes");
        // Another program's staged-looking file, named with build 101 like the one we skip, must
        // survive.
        tree.write(".Other.AppImage-101", TestArchive::appImage("another program"));
        Release next = appImageRelease("102");
        next.path = "/Vellaro-1.2.AppImage";
        const QByteArray nextPackage = TestArchive::appImage("image 102", "102");
        const auto updater = stageBoth(tree, appImageRelease("101"),
                                       TestArchive::appImage("image 101"), next, nextPackage);
        // The skipped 101 copy was removed once 102 was staged; the unrelated notes and the other
        // program's file stay.
        EXPECT_EQ(entries(tree, "."), QStringList({".Other.AppImage-101", ".Vellaro.AppImage-102",
                                                   ".Vellaro.AppImage-notes", "Vellaro.AppImage"}))
            << "only the copy staged now stays";
        driver.installReply(UpdateChoice::install);
        EXPECT_EQ(tree.read("Vellaro.AppImage"), QString::fromUtf8(nextPackage));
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
        // The skipped build's kept package is gone once the newer one is staged.
        EXPECT_FALSE(entries(tree, "versions").contains(".101.package"));
        EXPECT_TRUE(entries(tree, "versions").contains(".102.package"));
        driver.installReply(UpdateChoice::install);
        EXPECT_EQ(tree.read("current/bin/vellaro"),
                  QString::fromUtf8(TestArchive::program("1.2", "102")));
        // After installing 102 only the running build and the new one remain; the skipped 101
        // folder was removed too.
        EXPECT_EQ(entries(tree, "versions"), QStringList({"100", "102"}));
    }
}

// Files of this process may not grow past the limit while it lives, as on
// a full disk (a write fails with EFBIG instead of a signal ending the test).
class FileSizeLimit {
public:
    // Saves the current file-size limit, ignores SIGXFSZ and lowers the soft limit while keeping
    // the hard one. An oversized write then fails with EFBIG instead of ending the process with a
    // signal.
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // Restores the saved limit first, then the previous signal handler.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// A download larger than the reported free space is refused before it starts, after asking about
// the versions folder. A disk that fills during the download ends it with the write error, leaving
// the tree as it was.
TEST_F(UpdaterEndToEnd, ADiskTooFullForTheDownloadIsToldClearly) {
    // Incompressible, so the package is larger than the limit below.
    std::mt19937 random(42);
    QByteArray noise(256 * 1024, '\0');
    for (char& byte : noise)
        byte = char(random());
    const QByteArray package =
        TestArchive::versionFolder("1.1").file("share/noise", noise).toTarXz();
    // Random bytes barely compress, so the package stays well above the 64 KiB limit used below.
    ASSERT_GT(package.size(), 128 * 1024);
    {
        SCOPED_TRACE("announced length over the free space");
        InstallTree tree = InstallTree::versioned("100");
        publish(Release(), package);
        const QString before = tree.snapshot();
        QString askedAbout;
        const auto updater =
            std::make_unique<Updater>(Updater::Collaborators{host,
                                                             tree.location,
                                                             driver,
                                                             defaults,
                                                             scheduler,
                                                             {},
                                                             {certificates->ca()},
                                                             {},
                                                             {},
                                                             {},
                                                             [&](const QString& folder) {
                                                                 askedAbout = folder;
                                                                 // Reports one byte less than the package size, just
                                                                 // enough to refuse.
                                                                 return qint64(package.size() - 1);
                                                             }});
        ASSERT_TRUE(updater->start());
        updater->checkForUpdates();
        waitFor("found 101");
        driver.updateReply(UpdateChoice::install);
        waitFor("error");
        EXPECT_EQ(driver.errorMessage, FreeSpace::notEnough(package.size()));
        EXPECT_EQ(askedAbout, tree.path("versions"));
        // Refused before any request for the package was sent.
        EXPECT_FALSE(server->requestedPaths().contains("/vellaro-1.1.tar.xz"));
        EXPECT_EQ(tree.snapshot(), before);
    }
    {
        SCOPED_TRACE("disk filling during the download");
        InstallTree tree = InstallTree::versioned("100");
        publish(Release(), package);
        const QString before = tree.snapshot();
        driver = RecordingDriver();
        const auto updater = makeUpdater(tree.location);
        ASSERT_TRUE(updater->start());
        updater->checkForUpdates();
        waitFor("found 101");
        {
            // Scoped so the limit covers only this download; later writes by the test and the next
            // tests are not limited.
            const FileSizeLimit full(64 * 1024);
            driver.updateReply(UpdateChoice::install);
            waitFor("error");
        }
        // "File too large" is the system's text for EFBIG.
        EXPECT_EQ(driver.errorMessage, "The update could not be saved: File too large");
        EXPECT_EQ(tree.snapshot(), before);
    }
}

// Start-up clears partial downloads and half-unpacked folders a stopped run left behind.
// Cancelling during the check ends the flow at once and leaves the updater idle; cancelling right
// after the download begins also removes the partial file.
TEST_F(UpdaterEndToEnd, CancellingWhileCheckingOrDownloadingLeavesNothingBehind) {
    InstallTree tree = InstallTree::versioned("100");
    const QString untouched = tree.snapshot();
    // What a stopped run left behind goes when the updater starts.
    tree.write("versions/.102.download", "half a package");
    tree.write("versions/.102.partial/bin/vellaro", "half unpacked");
    publish(Release(), TestArchive::versionFolder("1.1").toTarXz());
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());
    const QString before = tree.snapshot();
    // Equal to the snapshot taken before the leftovers were written, so start removed both.
    EXPECT_EQ(before, untouched);

    updater->checkForUpdates();
    driver.cancel();
    EXPECT_EQ(driver.calls, QStringList({"checking", "dismiss"}));
    EXPECT_TRUE(updater->isIdle());

    driver.calls.clear();
    updater->checkForUpdates();
    waitFor("found 101");
    // Cancelled as soon as the download has begun: the partial file goes.
    driver.onDownloadInitiated = [&] {
        ASSERT_TRUE(waitUntil([&] { return tree.snapshot() != before; }));
        driver.cancel();
    };
    driver.updateReply(UpdateChoice::install);
    EXPECT_EQ(driver.calls.last(), "dismiss");
    EXPECT_TRUE(updater->isIdle());
    EXPECT_EQ(tree.snapshot(), before);
}

// Global because a Qt message handler is a plain function pointer with no room for context.
QStringList* capturedLines = nullptr;

// Prefixes each message with "info " or "other " and its logging category, so tests can tell
// informational lines from warnings.
void captureLine(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    capturedLines->append(QString::fromLatin1(type == QtInfoMsg ? "info " : "other ") +
                          QString::fromLatin1(context.category) + ": " + text);
}

// A location with a reason and no install kind turns updates off. start returns false and logs one
// info line with the reason and launcher path. A check by hand reports the reason as an error,
// schedules nothing and never connects to the server.
TEST_F(UpdaterEndToEnd, ACopyThatCannotUpdateItselfSaysWhyWithoutAsking) {
    InstallLocation system;
    system.reason = "installed by your system's package manager; update it there";
    system.launcherPath = "/usr/bin/vellaro";
    const auto updater = makeUpdater(system);
    QStringList lines;
    capturedLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(captureLine);
    EXPECT_FALSE(updater->start());
    qInstallMessageHandler(previous);
    EXPECT_EQ(lines, QStringList({"info vellaro.updates: Updates are off: installed by your "
                                  "system's package manager; update it there (/usr/bin/vellaro "
                                  "is neither an AppImage nor a versioned install)"}));
    updater->checkForUpdates();
    EXPECT_EQ(driver.calls, QStringList({"checking", "error"}));
    EXPECT_EQ(driver.errorMessage, system.reason);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(server->connectionCount(), 0);
}

// With automatic downloads on, the first scheduled check here fires at 60 s and not at 59 s. The
// update downloads and stages with no driver calls, the next check stays queued, and installOnQuit
// switches current.
TEST_F(UpdaterEndToEnd, ScheduledChecksRunDailyAndDownloadSilentlyWhenAllowed) {
    InstallTree tree = InstallTree::versioned("100");
    publish(Release(), TestArchive::versionFolder("1.1").toTarXz());
    defaults.setValue(Updater::automaticDownloadsKey, true);
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());
    EXPECT_TRUE(server->requestedPaths().isEmpty());
    scheduler.advance(std::chrono::seconds(59));
    EXPECT_TRUE(server->requestedPaths().isEmpty());
    scheduler.advance(std::chrono::seconds(1));
    // Staged for quit with no dialog and no switch; current still points at build 100.
    ASSERT_TRUE(waitUntil([&] { return updater->hasUpdateForQuit(); }));
    EXPECT_TRUE(driver.calls.isEmpty()) << driver.calls.join(", ").toStdString();
    EXPECT_EQ(QFileInfo(tree.path("current")).symLinkTarget(), tree.path("versions/100"));
    // The one pending entry is the next daily check.
    EXPECT_EQ(scheduler.pendingCount(), 1u);

    updater->installOnQuit();
    EXPECT_EQ(QFileInfo(tree.path("current")).symLinkTarget(), tree.path("versions/101"));
}

// Scheduled checks report through the log only: "No update available" at info level, and a failed
// check at another level. The driver sees no calls for either.
TEST_F(UpdaterEndToEnd, ScheduledChecksThatFindNothingOrFailOnlyLog) {
    QStringList lines;
    capturedLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(captureLine);
    InstallTree tree = InstallTree::versioned("100");
    Release same;
    same.build = "100";
    publish(same, TestArchive::versionFolder("1.0").toTarXz());
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());
    scheduler.advance(Updater::firstCheckDelay);
    ASSERT_TRUE(waitUntil([&] { return !lines.isEmpty(); }));
    EXPECT_EQ(lines.last(), "info vellaro.updates: No update available");

    server->serve("/appcast.xml", {404, "", {}});
    // The second scheduled check runs after checkInterval and meets the 404 that replaced the
    // feed.
    scheduler.advance(Updater::checkInterval);
    ASSERT_TRUE(waitUntil([&] { return lines.size() == 2; }));
    EXPECT_TRUE(lines.last().startsWith("other vellaro.updates: Update check failed:"));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(driver.calls.isEmpty()) << driver.calls.join(", ").toStdString();
}

// The last check was recorded an hour ago, so nothing is requested at 22 h and the check runs at
// 23 h, a day after that last check. Without automatic downloads the scheduled find opens the
// window directly, and turning off automatic checks leaves no timer queued.
TEST_F(UpdaterEndToEnd, ScheduledCheckShowsTheWindowWithoutAutomaticDownloads) {
    InstallTree tree = InstallTree::versioned("100");
    publish(Release(), TestArchive::versionFolder("1.1").toTarXz());
    defaults.setValue(Updater::lastCheckKey,
                      QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODate));
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());
    scheduler.advance(std::chrono::hours(22));
    EXPECT_TRUE(server->requestedPaths().isEmpty()) << "checked an hour ago";
    scheduler.advance(std::chrono::hours(1));
    waitFor("found 101");
    // A scheduled check shows no "checking" step; the first call is the offer itself.
    EXPECT_EQ(driver.calls.first(), "found 101");

    updater->setAutomaticallyChecksForUpdates(false);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

} // namespace
} // namespace vellaro

namespace vellaro {
namespace {

// Runs CMake with the build's CMAKE_COMMAND in folder, allowing 30 s; callers wrap it in
// ASSERT_NO_FATAL_FAILURE so a failure here stops the test.
void runCMake(const QStringList& arguments, const QString& folder) {
    QProcess cmake;
    cmake.setWorkingDirectory(folder);
    cmake.start(CMAKE_COMMAND, arguments);
    ASSERT_TRUE(cmake.waitForFinished(30000));
    ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();
}

// Runs the signing tool and returns its trimmed output. Since it returns a value, it can only use
// EXPECT checks, not ASSERT.
QString runTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(VELLARO_SIGN_UPDATE, arguments);
    tool.waitForFinished(30000);
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Follows the release steps with the real tools: make a key, pack a version folder with CMake's
// tar, append a manifest to an AppImage with the project's script, and sign each package with the
// tool. Each signed package is then served in a feed built from the tool's printed attributes and
// must install.
TEST_F(UpdaterEndToEnd, AReleaseMadeAsDocumentedIsAccepted) {
    QTemporaryDir work;
    const QString key = work.filePath("vellaro-update.pem");
    // The tool prints the base64 public key, which is decoded into the host's key later.
    const QString publicKey = runTool({"generate-key", key});
    // The private key file is readable and writable by its owner only.
    EXPECT_EQ(QFileInfo(key).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QProcess again;
    again.start(VELLARO_SIGN_UPDATE, {"generate-key", key});
    again.waitForFinished(30000);
    EXPECT_NE(again.exitCode(), 0) << "never overwrites a key";

    // The two manifests the update-package target writes.
    const auto writeFile = [&](const QString& name, const QByteArray& content) {
        QFile file(work.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    writeFile("vellaro-update.json", TestArchive::manifest("101", "version-folder"));
    writeFile("vellaro-update-appimage.json", TestArchive::manifest("101", "appimage"));
    QFile manifest(work.filePath("vellaro-update.json"));
    QFile appImageManifest(work.filePath("vellaro-update-appimage.json"));

    // The version folder, packed the way the update-package target packs it.
    ASSERT_TRUE(QDir(work.path()).mkpath("version/bin"));
    QFile program(work.filePath("version/bin/vellaro"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write(TestArchive::program("1.1"));
    program.setPermissions(program.permissions() | QFile::ExeOwner);
    program.close();
    ASSERT_TRUE(manifest.copy(work.filePath("version/vellaro-update.json")));
    const QString archivePath = work.filePath("vellaro-1.1.0-linux-x86_64.tar.xz");
    ASSERT_NO_FATAL_FAILURE(runCMake(
        {"-E", "tar", "cJf", archivePath, "bin", "vellaro-update.json"}, work.filePath("version")));

    // The AppImage an AppImage tool made, given its manifest by the target's script.
    const QByteArray image = "\x7f"
                             "ELF the runtime, then the image";
    QFile madeByTool(work.filePath("made.AppImage"));
    ASSERT_TRUE(madeByTool.open(QIODevice::WriteOnly));
    madeByTool.write(image);
    madeByTool.close();
    const QString appImagePath = work.filePath("Vellaro-1.1.0-x86_64.AppImage");
    ASSERT_NO_FATAL_FAILURE(runCMake({"-DAPPIMAGE=" + madeByTool.fileName(),
                                      "-DMANIFEST=" + appImageManifest.fileName(),
                                      "-DOUTPUT=" + appImagePath, "-P", APPEND_UPDATE_MANIFEST},
                                     work.path()));

    // From here on the host trusts the tool's key instead of the fixture's generated one.
    host.publicKey = QByteArray::fromBase64(publicKey.toLatin1());
    struct Package {
        const char* name;
        QString path;
        QString type;
        bool appImage;
    };
    for (const Package& packaged :
         {Package{"version folder", archivePath, InstallLocation::versionFolderType, false},
          Package{"AppImage", appImagePath, InstallLocation::appImageType, true}}) {
        SCOPED_TRACE(packaged.name);
        QFile file(packaged.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray package = file.readAll();
        const QString attributes = runTool({"sign", key, packaged.path});
        ASSERT_TRUE(attributes.startsWith("sparkle:edSignature=\"")) << attributes.toStdString();
        // The tool prints the signature attribute followed by a length attribute equal to the
        // file's size, ready to paste into an enclosure.
        ASSERT_TRUE(attributes.endsWith(QStringLiteral(" length=\"%1\"").arg(package.size())));
        const QByteArray item =
            "<item><title>Vellaro 1.1</title><sparkle:version>101</sparkle:version>"
            "<sparkle:shortVersionString>1.1</sparkle:shortVersionString>"
            "<enclosure url=\"" +
            server->url("/releases/package").toEncoded() + "\" type=\"" + packaged.type.toUtf8() +
            "\" sparkle:os=\"linux\" vellaro:arch=\"" + QSysInfo::buildCpuArchitecture().toUtf8() +
            "\" " + attributes.toUtf8() + "/></item>";
        server->serve("/releases/package", {200, package, {}});
        server->serve("/appcast.xml", {200, feed(item), {}});

        if (packaged.appImage) {
            // Appending the manifest left the original image bytes in place at the start of the
            // file.
            EXPECT_TRUE(package.startsWith(image)) << "the runtime finds its image unchanged";
        }
        installInto(packaged.appImage ? InstallTree::appImage() : InstallTree::versioned("100"),
                    package);
    }
}

// Two copies of the program on two displays share one install; each may
// have the same update waiting for its quit.
TEST_F(UpdaterEndToEnd, TwoCopiesOfOneInstallLeaveTheNewVersionInPlaceInEitherQuitOrder) {
    // Two updaters on one install, each able to download the same update silently and hold it for
    // quit. Whether they check together or one after the other, and whichever quits first, the
    // install ends on build 101, the new program runs, the old build's files are untouched, and
    // the driver sees nothing.
    struct Case {
        const char* name;
        bool appImage;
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
        InstallTree tree = c.appImage ? InstallTree::appImage() : InstallTree::versioned("100");
        const QByteArray package = c.appImage ? TestArchive::appImage("new image")
                                              : TestArchive::versionFolder("1.1").toTarXz();
        publish(c.appImage ? appImageRelease() : Release(), package);
        // Automatic downloads let both copies stage without any dialog; removing the last check
        // date makes the first scheduled check run after firstCheckDelay.
        defaults.setValue(Updater::automaticDownloadsKey, true);
        defaults.remove(Updater::lastCheckKey);
        driver = RecordingDriver();
        auto first = makeUpdater(tree.location);
        auto second = makeUpdater(tree.location);
        // A check counts as done once the updater is idle again.
        const auto checked = [](const Updater& updater) {
            return waitUntil([&] { return updater.isIdle(); });
        };
        ASSERT_TRUE(first->start());
        if (c.checkTogether) {
            ASSERT_TRUE(second->start());
        }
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
        // At least one copy must hold the update; the other may have found it already staged or
        // installed.
        EXPECT_TRUE(first->hasUpdateForQuit() || second->hasUpdateForQuit());
        if (c.firstQuitsFirst) {
            first->installOnQuit();
            second->installOnQuit();
        } else {
            second->installOnQuit();
            first->installOnQuit();
        }
        EXPECT_TRUE(driver.calls.isEmpty()) << driver.calls.join(", ").toStdString();
        if (c.appImage) {
            EXPECT_EQ(tree.read("Vellaro.AppImage"), QString::fromUtf8(package));
            continue;
        }
        EXPECT_EQ(QFileInfo(tree.path("current")).symLinkTarget(), tree.path("versions/101"));
        QProcess program;
        program.start(tree.path("current/bin/vellaro"), {});
        ASSERT_TRUE(program.waitForFinished());
        // Running the installed program through current proves the switch landed on a working
        // build 101.
        EXPECT_EQ(program.readAllStandardOutput(), "Vellaro 1.1 (build 101)\n");
        EXPECT_EQ(tree.read("versions/100/bin/vellaro"), "#!/bin/sh\necho running\n");
    }
}

// After one copy installs 101, a second copy built with the same host still at build 100 finds
// that build already staged. Accepting relaunches into it straight away, without downloading,
// staging or removing anything.
TEST_F(UpdaterEndToEnd, ACopyLeftBehindByAnotherCopysInstallOffersToRestartIntoIt) {
    InstallTree tree = InstallTree::versioned("100");
    publish(Release(), TestArchive::versionFolder("1.1").toTarXz());
    installInto(tree, TestArchive::versionFolder("1.1").toTarXz());
    const QString installed = tree.snapshot();

    // This copy still runs 100 from the same install.
    driver = RecordingDriver();
    relaunched.clear();
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());
    updater->checkForUpdates();
    waitFor("found 101 staged");
    driver.updateReply(UpdateChoice::install);
    EXPECT_EQ(driver.calls.join(", "), "checking, found 101 staged, installing, installed "
                                       "relaunched, dismiss");
    EXPECT_EQ(relaunched, QStringList{tree.location.launcherPath});
    EXPECT_EQ(tree.snapshot(), installed) << "nothing downloaded, staged or removed";
}

// While another process holds the lock on the versions folder, neither quitting nor starting a new
// updater installs or clears anything, and a check by hand fails with the busy message. Once the
// lock is released, a new updater clears the other copy's leftover download and installs the
// staged update.
TEST_F(UpdaterEndToEnd, WhileAnotherCopyHoldsTheInstallNothingIsInstalledOrCleared) {
    InstallTree tree = InstallTree::versioned("100");
    const QByteArray package = TestArchive::versionFolder("1.1").toTarXz();
    publish(Release(), package);
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());
    checkAndDownload(*updater);
    driver.installReply(UpdateChoice::dismiss);
    ASSERT_TRUE(updater->hasUpdateForQuit());
    tree.write("versions/.102.download", "another copy's download");
    const QString staged = tree.snapshot();
    {
        // Takes the same folder lock another copy of the program would hold while updating this
        // install.
        const auto otherCopy = FileLock::takeFolder(tree.path("versions"));
        ASSERT_TRUE(otherCopy.has_value());
        updater->installOnQuit();
        EXPECT_EQ(tree.snapshot(), staged);
        // A short-lived updater whose start must leave another copy's download in place while the
        // lock is held.
        makeUpdater(tree.location)->start();
        EXPECT_EQ(tree.snapshot(), staged) << "another copy's download stays";
        driver = RecordingDriver();
        const auto checking = makeUpdater(tree.location);
        ASSERT_TRUE(checking->start());
        checking->checkForUpdates();
        waitFor("found 101 staged");
        driver.updateReply(UpdateChoice::install);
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
    // With the lock free, start clears the leftover download.
    EXPECT_FALSE(QFileInfo::exists(tree.path("versions/.102.download")));
    later->checkForUpdates();
    waitFor("found 101 staged");
    driver.updateReply(UpdateChoice::install);
    EXPECT_EQ(tree.read("current/bin/vellaro"), QString::fromUtf8(TestArchive::program("1.1")));
}

} // namespace
} // namespace vellaro
