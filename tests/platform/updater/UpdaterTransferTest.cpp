// How the feed and the package travel: redirects, plain HTTP, deadlines, a full disk, cancelling.
#include "UpdaterEndToEnd.h"

#include "platform/updater/Appcast.h"
#include "platform/updater/FreeSpace.h"
#include "platform/updater/HttpsTransfer.h"
#include "platform/updater/UpdaterTestAccess.h"

#include <QBuffer>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <csignal>
#include <random>
#include <sys/resource.h>

namespace vellaro::test {
namespace {

TEST_F(UpdaterEndToEnd, FollowsUpToFiveRedirectsThatStayOnHttps) {
    // Feed and package each reached through a chain of `hops` redirects.
    const auto chain = [this](const QString& path, int hops) {
        // The final response is saved before `path` itself is turned into a redirect.
        const LoopbackHttpServer::Response target = server->response(path);
        QString from = path;
        // For 2 hops: /appcast.xml redirects to /appcast.xml.hop1, that to .hop2, and .hop2 serves
        // the saved response.
        for (int hop = 1; hop <= hops; ++hop) {
            const QString to = QStringLiteral("%1.hop%2").arg(path).arg(hop);
            server->serve(from, {302, "moved", server->url(to).toEncoded()});
            from = to;
        }
        server->serve(from, target);
    };
    for (const int hops : {2, 5, 6}) {
        SCOPED_TRACE(hops);
        // A fresh server for each row, so requestedPaths and connections are counted from zero.
        server = std::make_unique<LoopbackHttpServer>(certificates->pluginLeaf());
        host.appcastUrl = server->url("/appcast.xml");
        InstallTree tree = InstallTree::versioned("100");
        publish(Release(), TestArchive::versionFolder("1.1").toTarXz());
        chain("/appcast.xml", hops);
        // The package always takes at most 2 hops, so its last path is always .hop2.
        chain("/vellaro-1.1.tar.xz", std::min(hops, 2));
        driver = RecordingDriver();
        const auto updater = makeUpdater(tree.location);
        ASSERT_TRUE(updater->start());
        if (hops > HttpsTransfer::maximumRedirects) {
            updater->checkForUpdates();
            waitFor("error");
            EXPECT_EQ(driver.errorMessage, "The update server answered with too many redirects.");
            // The original request plus one per redirect followed; the redirect past the limit is
            // not fetched.
            EXPECT_EQ(server->requestedPaths().size(), HttpsTransfer::maximumRedirects + 1);
            continue;
        }
        checkAndDownload(*updater);
        // Feed chain hops + 1 requests, then 3 for the package and its 2 hops; for 5 hops that is
        // 6 + 3 = 9.
        EXPECT_EQ(server->requestedPaths().size(), hops + 1 + 3);
        EXPECT_EQ(server->requestedPaths().last(), "/vellaro-1.1.tar.xz.hop2");
        driver.installReply(UpdateChoice::install);
        EXPECT_EQ(tree.read("current/bin/vellaro"), QString::fromUtf8(TestArchive::program("1.1")));
    }
}

TEST_F(UpdaterEndToEnd, APackageOnPlainHttpHereIsFetchedOnlyForAFeedFromHere) {
    // A plain-HTTP package on the loopback address; start's second argument is the feed it came
    // from.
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
        HttpsTransfer transfer(network, scheduler, sink, {1024, Updater::downloadDeadline},
                               {certificates->ca()});
        std::optional<QString> error;
        QObject::connect(&transfer, &HttpsTransfer::finished,
                         [&](const QString& text) { error = text; });
        transfer.start(package, QUrl(QString::fromLatin1(row.feed)));
        ASSERT_TRUE(waitUntil([&] { return error.has_value(); }));
        // Only the refusal text is compared: the loopback-feed row passes with any other message,
        // including a failed connection.
        EXPECT_EQ(*error == refusal, row.refused) << error->toStdString();
    }
}

// Each row gives the feed's host and the redirect's host an address. Loopback, IPv4-mapped
// loopback, private, link-local, unique-local and unspecified targets must be refused when the
// feed's address is public.
TEST_F(UpdaterEndToEnd, ARedirectFromElsewhereNeverReachesThisComputerOrItsNetwork) {
    // The feed's server and the redirect's target, by the addresses their
    // names resolve to; both are in truth this test's server.
    struct Row {
        const char* feedAddress;
        const char* targetAddress;
        bool fetched;
    };
    for (const Row& row :
         {Row{"203.0.113.10", "198.51.100.7", true}, Row{"203.0.113.10", "127.0.0.1", false},
          Row{"203.0.113.10", "::1", false}, Row{"203.0.113.10", "::ffff:127.0.0.1", false},
          Row{"203.0.113.10", "10.1.2.3", false}, Row{"203.0.113.10", "172.31.0.1", false},
          Row{"203.0.113.10", "192.168.1.20", false}, Row{"203.0.113.10", "169.254.169.254", false},
          Row{"203.0.113.10", "fe80::1", false}, Row{"203.0.113.10", "fd12:3456::1", false},
          Row{"203.0.113.10", "0.0.0.0", false},
          // A chain that started here may stay here.
          Row{"127.0.0.1", "127.0.0.1", true}}) {
        SCOPED_TRACE(std::string(row.feedAddress) + " to " + row.targetAddress);
        server = std::make_unique<LoopbackHttpServer>(certificates->pluginLeaf());
        server->serve("/appcast.xml", {302, "", server->url("/moved.xml").toEncoded()});
        server->serve("/moved.xml", {200, "the feed", {}});
        QNetworkAccessManager network;
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        HttpsTransfer transfer(network, scheduler, sink, {1024, Updater::checkDeadline},
                               {certificates->ca()});
        QStringList answers{row.feedAddress, row.targetAddress};
        // The first lookup gets the feed's address and the second gets the target's. Each answer
        // is delivered queued on `context`, so it arrives later, as a real lookup would.
        transfer.setResolver([&answers](const QString&, QObject* context,
                                        std::function<void(const QList<QHostAddress>&)> done) {
            const QHostAddress address(answers.takeFirst());
            QMetaObject::invokeMethod(
                context, [done = std::move(done), address] { done({address}); },
                Qt::QueuedConnection);
        });
        std::optional<QString> error;
        QObject::connect(&transfer, &HttpsTransfer::finished,
                         [&](const QString& text) { error = text; });
        transfer.start(server->url("/appcast.xml"));
        ASSERT_TRUE(waitUntil([&] { return error.has_value(); }));
        // An empty message means success. A refused target is never connected to, which leaves one
        // connection instead of two.
        EXPECT_EQ(error->isEmpty(), row.fetched) << error->toStdString();
        EXPECT_EQ(server->requestedPaths().contains("/moved.xml"), row.fetched);
        EXPECT_EQ(server->connectionCount(), row.fetched ? 2 : 1);
    }
}

// The clock is blamed only for a chain trusted apart from its dates; one
// nobody trusts says so, whatever its dates.
TEST_F(UpdaterEndToEnd, ACertificateTheClockDisagreesWithSaysTheClockMayBeWrong) {
    // A clock years off makes every certificate look expired or not yet
    // valid; here the certificates' dates are off instead.
    struct Row {
        // `clock` expects the clock message and `untrusted` the not-trusted prefix; `ca` is the
        // one CA the transfer trusts, the test CA unless a row gives another.
        const char* name;
        test::TestIdentity identity;
        bool clock;
        QSslCertificate ca = certificates->ca();
        bool untrusted = false;
    };
    // Its CA expired too, which Qt no longer trusts: OpenSSL finds no issuer.
    const auto expiredChain =
        certificates->chainValidOnlyBetween("localhost", "20200101000000Z", "20210101000000Z");
    const Row rows[] = {
        {"expired with its CA", expiredChain.leaf, true, expiredChain.ca},
        {"expired",
         certificates->leafValidOnlyBetween("localhost", "20200101000000Z", "20210101000000Z"),
         true},
        {"not yet valid",
         certificates->leafValidOnlyBetween("localhost", "20900101000000Z", "20910101000000Z"),
         true},
        // Refused for another reason: the clock is not to blame.
        {"another name", certificates->otherNameLeaf(), false},
        {"self-signed, trusted by nobody", certificates->untrustedPluginCertificate(), false,
         certificates->ca(), true},
        {"self-signed and expired, trusted by nobody",
         certificates->selfSignedValidOnlyBetween("localhost", "20200101000000Z",
                                                  "20210101000000Z"),
         false, certificates->ca(), true},
        {"expired, from a CA nobody trusts", expiredChain.leaf, false, certificates->ca(), true},
    };
    // The clock message must name the date as yyyy-mm-dd in UTC and end exactly there.
    const QRegularExpression clock(
        "^The update server's certificate is not valid on \\d{4}-\\d{2}-\\d{2} \\(UTC\\): this "
        "computer's clock may be wrong\\.$");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A null certificate means a helper could not make the identity; its error is printed.
        ASSERT_FALSE(row.identity.certificate.isNull()) << certificates->error().toStdString();
        server = std::make_unique<LoopbackHttpServer>(row.identity);
        server->serve("/appcast.xml", {200, feed(""), {}});
        QNetworkAccessManager network;
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        HttpsTransfer transfer(network, scheduler, sink,
                               {Appcast::maximumSize, Updater::checkDeadline}, {row.ca});
        std::optional<QString> error;
        QObject::connect(&transfer, &HttpsTransfer::finished,
                         [&](const QString& text) { error = text; });
        transfer.start(server->url("/appcast.xml"));
        ASSERT_TRUE(waitUntil([&] { return error.has_value(); }));
        EXPECT_EQ(clock.match(*error).hasMatch(), row.clock) << error->toStdString();
        EXPECT_EQ(error->startsWith("The update server's certificate is not trusted"),
                  row.untrusted)
            << error->toStdString();
        // Every row must fail, whichever message it gets.
        EXPECT_FALSE(error->isEmpty());
    }
}

TEST_F(UpdaterEndToEnd, ATricklingFeedIsEndedByTheCheckDeadline) {
    // A byte every 10 s never stalls the transfer; the deadline ends it.
    server->serve("/appcast.xml",
                  {200, feed(QByteArray(4000, ' ')), {}, std::chrono::milliseconds(10)});
    QNetworkAccessManager network;
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    HttpsTransfer transfer(network, scheduler, sink, {Appcast::maximumSize, Updater::checkDeadline},
                           {certificates->ca()});
    qint64 received = 0;
    std::optional<QString> error;
    QObject::connect(&transfer, &HttpsTransfer::received, [&](qint64 bytes) { received += bytes; });
    QObject::connect(&transfer, &HttpsTransfer::finished,
                     [&](const QString& text) { error = text; });
    const auto started = scheduler.now();
    transfer.start(server->url("/appcast.xml"));
    // Each pass waits for real bytes before moving the manual clock 10 s. Data keeps arriving, so
    // only the overall deadline can end the transfer, and the clock must never pass it.
    while (!error) {
        const qint64 before = received;
        ASSERT_TRUE(waitUntil([&] { return received > before; }));
        scheduler.advance(std::chrono::seconds(10));
        ASSERT_LE(scheduler.now() - started, Updater::checkDeadline);
    }
    EXPECT_EQ(error->toStdString(), "The update server took too long to answer.");
    // It ends exactly at the deadline, before the whole 4000-byte body has arrived.
    EXPECT_TRUE(scheduler.now() - started == Updater::checkDeadline);
    EXPECT_LT(received, 4000);
}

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
    // abort() must cancel everything the transfer scheduled. The scheduler is then destroyed
    // before the transfer, and the transfer's destructor must not touch it.
    transfer->abort();
    EXPECT_EQ(ownScheduler->pendingCount(), 0u);
    ownScheduler.reset();
    transfer.reset();
}

TEST_F(UpdaterEndToEnd, AFeedThatSendsNothingEndsTheCheckAndLaterChecksRun) {
    InstallTree tree = InstallTree::versioned("100");
    // Headers are served but the body is held back for an hour, far past the stall timeout.
    server->serve("/appcast.xml", {200, feed(""), {}, std::chrono::hours(1)});
    const auto updater = makeUpdater(tree.location);
    ASSERT_TRUE(updater->start());
    scheduler.advance(Updater::firstCheckDelay);
    ASSERT_TRUE(waitUntil([&] { return server->requestedPaths().size() == 1; }));
    scheduler.advance(HttpsTransfer::stallTimeout);
    // After the stall timeout the scheduled check has ended and the updater is idle again.
    EXPECT_TRUE(inside(*updater).isIdle()) << "a stuck check does not hold later ones back";
    updater->checkForUpdates();
    scheduler.advance(HttpsTransfer::stallTimeout);
    // A manual check against the same silent feed reports the stall through the driver.
    EXPECT_EQ(driver.calls, QStringList({"checking", "error"}));
    EXPECT_EQ(driver.errorMessage.toStdString(), "The update server stopped answering.");
}

// Files of this process may not grow past the limit while it lives, as on
// a full disk (a write fails with EFBIG instead of a signal ending the test).
class FileSizeLimit {
public:
    // Saves the current limit, ignores SIGXFSZ and lowers only the soft limit, keeping the hard
    // limit so the destructor can raise it back.
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // Restores the limit first and then the signal's previous disposition.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(UpdaterEndToEnd, ADiskTooFullForTheDownloadIsToldClearly) {
    // Incompressible, so the package is larger than the limit below.
    std::mt19937 random(42);
    QByteArray noise(256 * 1024, '\0');
    for (char& byte : noise)
        byte = char(random());
    const QByteArray package =
        TestArchive::versionFolder("1.1").file("share/noise", noise).toTarXz();
    ASSERT_GT(package.size(), 128 * 1024);
    {
        SCOPED_TRACE("announced length over the free space");
        InstallTree tree = InstallTree::versioned("100");
        publish(Release(), package);
        const QString before = tree.snapshot();
        QString askedAbout;
        // Services are built by hand to pass a free-space function, reporting one byte less than
        // the announced package size and recording which folder was asked about.
        const auto updater =
            std::make_unique<Updater>(Updater::Services{host,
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
                                                            return qint64(package.size() - 1);
                                                        }});
        ASSERT_TRUE(updater->start());
        updater->checkForUpdates();
        waitFor("found 101");
        driver.updateReply(UpdateChoice::install);
        waitFor("error");
        // The shortfall is found before any download: the versions folder is asked about, the
        // package is never requested and the tree is unchanged.
        EXPECT_EQ(driver.errorMessage, FreeSpace::notEnough(package.size()));
        EXPECT_EQ(askedAbout, tree.path("versions"));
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
            // The 64 KiB limit holds only during the download, so writing the larger package fails
            // with EFBIG.
            const FileSizeLimit full(64 * 1024);
            driver.updateReply(UpdateChoice::install);
            waitFor("error");
        }
        EXPECT_EQ(driver.errorMessage, "The update could not be saved: File too large");
        // The partial download is removed, leaving the tree as it was before.
        EXPECT_EQ(tree.snapshot(), before);
    }
}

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
    EXPECT_EQ(before, untouched);

    updater->checkForUpdates();
    // Cancelling while checking dismisses the window and leaves the updater idle.
    driver.cancel();
    EXPECT_EQ(driver.calls, QStringList({"checking", "dismiss"}));
    EXPECT_TRUE(inside(*updater).isIdle());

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
    EXPECT_TRUE(inside(*updater).isIdle());
    // After the cancel the tree is exactly as before: the partial file is gone.
    EXPECT_EQ(tree.snapshot(), before);
}

} // namespace
} // namespace vellaro::test
