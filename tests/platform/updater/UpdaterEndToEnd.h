/*
 * Sets up end-to-end tests of the update engine against a real HTTPS server on the loopback
 * interface. The certificates are made once per suite; each test gets a new server, a new Ed25519
 * key pair and a HostInfo for Vellaro 1.0, build 100, whose feed address is that server. A test
 * publishes a package and a feed item signed with that key, makes one or more Updaters over an
 * install location, and drives them through the driver's replies and waitFor. Every updater a test
 * makes shares the fixture's driver, defaults, scheduler, relaunch list and quit count, so several
 * copies act on the same recorded state.
 */
#pragma once

// The update engine against a real HTTPS server on the loopback interface,
// with keys made at test time and installs in temporary folders.
#include "FeedRelease.h"
#include "InstallTree.h"
#include "RecordingDriver.h"
#include "TestArchive.h"
#include "platform/crypto/Ed25519.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/updater/HttpsTransfer.h"
#include "platform/updater/Updater.h"
#include "support/LoopbackHttpServer.h"
#include "support/ManualScheduler.h"
#include "support/TestCertificates.h"
#include "support/WaitUntil.h"

#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QSysInfo>
#include <gtest/gtest.h>

namespace vellaro::test {

class UpdaterEndToEnd : public ::testing::Test {
public:
    using Release = FeedRelease;

    // The certificates are made for "localhost" once per suite and shared by every test, and SetUp
    // asserts that they were made without error.
    static void SetUpTestSuite() { certificates = new test::TestCertificates("localhost"); }
    static void TearDownTestSuite() { delete certificates; }

    void SetUp() override {
        ASSERT_TRUE(certificates->error().isEmpty()) << certificates->error().toStdString();
        // The server presents the leaf certificate of the suite's certificates.
        server = std::make_unique<LoopbackHttpServer>(certificates->pluginLeaf());
        // New keys for each test: the public half goes to the host below, and itemXml signs with
        // the private half.
        keys = *Ed25519::generate();
        host.version = "1.0";
        host.buildVersion = "100";
        host.appcastUrl = server->url("/appcast.xml");
        host.publicKey = keys.publicKey;
        // The processor this test binary was built for, so that packages made for this computer
        // name the same one.
        host.architecture = QSysInfo::buildCpuArchitecture();
    }

    std::unique_ptr<Updater> makeUpdater(const InstallLocation& location) {
        // Each updater is given the test CA as its certificate list. It stores loaded feed items,
        // records each relaunch and reports it as done, counts quits and uses the fixture's
        // resolver.
        auto updater = std::make_unique<Updater>(
            Updater::Services{host,
                              location,
                              driver,
                              defaults,
                              scheduler,
                              [] { return QDateTime::currentDateTimeUtc(); },
                              {certificates->ca()},
                              [this](const QList<AppcastItem>& items) { loaded = items; },
                              [this](const QString& launcher) {
                                  relaunched << launcher;
                                  return true;
                              },
                              [this] { ++quits; },
                              {},
                              resolve});
        return updater;
    }

    QByteArray itemXml(const Release& release, const QByteArray& package) const {
        // A release that carries its own signature uses it as it is; otherwise the package is
        // signed with this test's key and encoded in base64.
        const QByteArray signature = release.signature.isEmpty()
                                         ? Ed25519::sign(keys.privateKeyPem, package).toBase64()
                                         : release.signature;
        // An explicit URL lets a release point away from this server's path.
        const QUrl url = release.url.isEmpty() ? server->url(release.path) : release.url;
        return "<item><title>Vellaro " + release.display.toUtf8() +
               "</title>"
               "<sparkle:version>" +
               release.build.toUtf8() +
               "</sparkle:version>"
               "<sparkle:shortVersionString>" +
               release.display.toUtf8() + "</sparkle:shortVersionString>" +
               (release.channel.isEmpty()
                    ? QByteArray()
                    : "<sparkle:channel>" + release.channel.toUtf8() + "</sparkle:channel>") +
               "<description><![CDATA[<h2>" + release.display.toUtf8() +
               "</h2><h3>New</h3><ul><li>Faster</li></ul>]]></description>"
               "<enclosure url=\"" +
               url.toEncoded() + "\" length=\"" +
               QByteArray::number(release.length >= 0 ? release.length : package.size()) +
               "\" type=\"" + release.type.toUtf8() + "\" sparkle:os=\"" + release.os.toUtf8() +
               "\" vellaro:arch=\"" + release.arch.toUtf8() + "\"" +
               (release.unsigned_ ? QByteArray() : " sparkle:edSignature=\"" + signature + "\"") +
               "/></item>";
    }

    static QByteArray feed(const QByteArray& items) {
        // The feed declares the sparkle namespace and vellaro's own namespace, which carries
        // vellaro:arch.
        return "<?xml version=\"1.0\"?><rss version=\"2.0\" "
               "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\" "
               "xmlns:vellaro=\"urn:org.vellaro:appcast\"><channel><title>Vellaro</title>" +
               items + "</channel></rss>";
    }

    static Release appImageRelease(const QString& build = "101") {
        // Only the build, the AppImage type and the path are set; every other field keeps the
        // Release defaults.
        Release release;
        release.build = build;
        release.type = InstallLocation::appImageType;
        release.path = "/Vellaro-1.1.AppImage";
        return release;
    }

    // Serves `package` and a feed offering it.
    void publish(const Release& release, const QByteArray& package) {
        // Serving a path again replaces what was served there before, which lets a test publish a
        // newer release.
        server->serve(release.path, {200, package, {}});
        server->serve("/appcast.xml", {200, feed(itemXml(release, package)), {}});
    }

    // Serves build 101 as an AppImage or a version folder, and a feed
    // offering it; returns the package.
    QByteArray publishBuild101(bool appImage) {
        const QByteArray package = appImage ? TestArchive::appImage("new image")
                                            : TestArchive::versionFolder("1.1").toTarXz();
        publish(appImage ? appImageRelease() : Release(), package);
        return package;
    }

    // Checks, accepts the offer and waits until the update is ready to install.
    void checkAndDownload(Updater& updater) {
        updater.checkForUpdates();
        // calls must hold this exact string, so "found 101 staged" does not satisfy it.
        waitFor("found 101");
        driver.updateReply(UpdateChoice::install);
        waitFor("ready");
    }

    // A fresh updater for `tree` takes the offered update: downloaded,
    // staged and installed; then `package` is what runs.
    void installInto(const InstallTree& tree, const QByteArray& package) {
        driver = RecordingDriver();
        const auto updater = makeUpdater(tree.location);
        ASSERT_TRUE(updater->start());
        checkAndDownload(*updater);
        driver.installReply(UpdateChoice::install);
        // An AppImage install replaces the file with the package; a version folder install makes
        // current run program("1.1").
        if (tree.location.kind == InstallLocation::Kind::appImage) {
            EXPECT_EQ(tree.read("Vellaro.AppImage"), QString::fromUtf8(package));
        } else {
            EXPECT_EQ(tree.read("current/bin/vellaro"),
                      QString::fromUtf8(TestArchive::program("1.1")));
        }
    }

    // Names resolve as `addresses` says, addresses to themselves, anything
    // else to nothing; answered on a later turn of the loop, as a lookup is.
    static HttpsTransfer::Resolver resolver(const QHash<QString, QString>& addresses) {
        return [addresses](const QString& host, QObject* context,
                           std::function<void(const QList<QHostAddress>&)> done) {
            // An unknown name stays as it is, and a QHostAddress built from a host name is null,
            // so it resolves to no address; an address string resolves to itself.
            const QHostAddress address(addresses.value(host, host));
            QList<QHostAddress> found;
            if (!address.isNull())
                found << address;
            // The answer is queued on the context's loop, so done never runs inside the lookup
            // call itself.
            QMetaObject::invokeMethod(
                context, [done = std::move(done), found] { done(found); }, Qt::QueuedConnection);
        };
    }

    void waitFor(const QString& call) {
        // On timeout the failure lists every call the driver recorded.
        ASSERT_TRUE(waitUntil([&] { return driver.calls.contains(call); }))
            << driver.calls.join(", ").toStdString();
    }

    static inline test::TestCertificates* certificates = nullptr;
    std::unique_ptr<LoopbackHttpServer> server;
    Ed25519::KeyPair keys;
    HostInfo host;
    RecordingDriver driver;
    Defaults defaults{QString()};
    test::ManualScheduler scheduler;
    QList<AppcastItem> loaded;
    HttpsTransfer::Resolver resolve; // the system's when empty
    QStringList relaunched;
    int quits = 0;
};

} // namespace vellaro::test
