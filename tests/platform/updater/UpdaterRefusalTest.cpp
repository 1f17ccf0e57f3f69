// Every tampered, replayed or broken update is refused and leaves the install alone.
#include "UpdaterEndToEnd.h"

#include "platform/updater/Appcast.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace vellaro::test {
namespace {

// Each case makes the feed, the package or the network fail one check. The run waits for an error
// or an offer; if an offer comes, it replies install so that download and unpacking checks run
// too. It then requires an error, no "ready", an unchanged tree and no file written outside it.
TEST_F(UpdaterEndToEnd, RefusesEveryTamperedOrBrokenUpdateLeavingTheInstallAlone) {
    const QByteArray package = TestArchive::versionFolder("1.1").toTarXz();
    QByteArray flipped = package;
    // Flips one bit of the middle byte, so the package keeps its length but its bytes no longer
    // fit the item.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x20);
    // A freshly generated key that differs from the one the updater accepts.
    const auto otherKey = Ed25519::generate();
    // Returns the archive's tar.xz bytes; these cases pass them to publish like any package.
    const auto signedArchive = [](const TestArchive& archive) { return archive.toTarXz(); };
    // The process id keeps the path apart between runs; the end of each case checks that nothing
    // was written there.
    const QString absolute = QDir::temp().filePath(
        QStringLiteral("vellaro-absolute-%1").arg(QCoreApplication::applicationPid()));

    const QString replayed = "The update is build 101, but the feed announced build 999.";
    const QString noManifest = "The update carries no build number (vellaro-update.json); "
                               "packages made before Vellaro checked it are refused.";
    const QString anotherProgram = "The update is a package of Othello, not of Vellaro.";
    // Names the other processor that TestArchive uses and the processor this test was built for.
    const QString otherProcessor =
        QStringLiteral("The update is built for %1 computers; this one is %2.")
            .arg(QString::fromUtf8(TestArchive::otherArchitecture()),
                 QSysInfo::buildCpuArchitecture());

    struct Case {
        QString name;
        // Mutates the fixture's server, host, resolver or feed before the updater is built.
        std::function<void(UpdaterEndToEnd&)> setUp;
        // The message, where it is the point of the case; {port} is the server's.
        QString error = {};
        bool appImage = false;
        // The refused address is the server's own: it sees no connection
        // beyond those of the requests it answered.
        bool refusedBeforeConnecting = false;
    };
    const QList<Case> cases = {
        {"flipped byte",
         [&](UpdaterEndToEnd& t) {
             t.publish(Release(), package);
             // Overrides the package path after publish, so the feed item stays the one published
             // for the unchanged package.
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
             // Announcing one byte more makes the served package short; one byte less makes it
             // long.
             release.length = package.size() + 1;
             t.publish(release, package);
         }},
        {"longer than announced",
         [&](UpdaterEndToEnd& t) {
             Release release;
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
             // A comment of Appcast::maximumSize bytes pushes the feed over the cap, while its
             // item and package are otherwise valid.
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
             // Redirects the package path to itself, so following it never ends.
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
             // share/here points at its own folder, so the file after it would be written through
             // the link.
             t.publish(Release(), signedArchive(TestArchive::versionFolder("1.1")
                                                    .link("share/here", ".")
                                                    .file("share/here/planted", "x")));
         }},
        {"link through a link",
         [&](UpdaterEndToEnd& t) {
             // escape goes through share/up twice and then up once more.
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
             Release release;
             // The package's manifest says 101 while the item announces 999.
             release.build = "999";
             t.publish(release, package);
         },
         replayed},
        {"no manifest",
         [&](UpdaterEndToEnd& t) {
             TestArchive archive = TestArchive::versionFolder("1.1");
             // Removing entries[0], the manifest, leaves a package without a build number.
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
             // Raw bytes with no manifest footer at all.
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
             // A format 1 manifest names no processor, so the program is asked, and entries[2]
             // answers with build 99.
             archive.entries[0].content = TestArchive::firstManifest("101");
             archive.entries[2].content = TestArchive::program("1.1", "99");
             t.publish(Release(), signedArchive(archive));
         },
         "The update does not say it is Vellaro build 101."},
        {"a program that does not start here",
         [&](UpdaterEndToEnd& t) {
             TestArchive archive = TestArchive::versionFolder("1.1");
             archive.entries[0].content = TestArchive::firstManifest("101");
             // The file starts with the ELF magic bytes but cannot be run here, so execve's error
             // reaches the message.
             archive.entries[2].content = "\x7f"
                                          "ELF built for another processor";
             t.publish(Release(), signedArchive(archive));
         },
         "The update does not start on this computer (execve: Exec format error)."},
        // Another program signed with the same key, its --version ending alike.
        {"another program's package",
         [&](UpdaterEndToEnd& t) {
             TestArchive archive = TestArchive::versionFolder("1.1");
             archive.entries[0].content =
                 TestArchive::manifest("101", "version-folder", {}, {}, "Othello");
             archive.entries[2].content = TestArchive::program("1.1", "101", "Othello");
             t.publish(Release(), signedArchive(archive));
         },
         anotherProgram},
        {"AppImage: another program's package",
         [&](UpdaterEndToEnd& t) {
             t.publish(appImageRelease(),
                       TestArchive::appImage(
                           "other image", "101",
                           TestArchive::manifest("101", "appimage", {}, {}, "Othello")));
         },
         anotherProgram, true},
        {"another program's package made before the manifest named it",
         [&](UpdaterEndToEnd& t) {
             TestArchive archive = TestArchive::versionFolder("1.1");
             // The second-format manifest names no program, so the program's own answer decides
             // and names another program.
             archive.entries[0].content = TestArchive::secondManifest("101");
             archive.entries[2].content = TestArchive::program("1.1", "101", "Othello");
             t.publish(Release(), signedArchive(archive));
         },
         "The update does not say it is Vellaro build 101."},
        // A signed beta package behind an item for every copy, and the reverse.
        {"a beta package offered to every copy",
         [&](UpdaterEndToEnd& t) {
             // The package names the beta channel while its item names none.
             t.publish(Release(), TestArchive::versionFolder("1.1", "101", {}, "beta").toTarXz());
         },
         "The update was made for the beta channel, but the feed offered it to every copy."},
        {"a package for every copy offered on the beta channel",
         [&](UpdaterEndToEnd& t) {
             t.host.channel = "beta";
             Release release;
             release.channel = "beta";
             t.publish(release, package);
         },
         "The update was made for every copy, but the feed offered it to the beta channel."},
        // The feed counts as elsewhere: its name resolves to a public address.
        {"redirect from a feed elsewhere to this computer",
         [&](UpdaterEndToEnd& t) {
             t.resolve = resolver({{"localhost", "203.0.113.10"}});
             t.publish(Release(), package);
             t.server->serve(
                 "/vellaro-1.1.tar.xz",
                 {302, "",
                  t.server->url("/here.tar.xz").toEncoded().replace("localhost", "127.0.0.1")});
         },
         "The update server redirected to an address on this computer or its local network "
         "(https://127.0.0.1:{port}/here.tar.xz).",
         false, true},
        {"redirect from a feed elsewhere to a name on the local network",
         [&](UpdaterEndToEnd& t) {
             t.resolve = resolver({{"localhost", "203.0.113.10"}, {"printer.lan", "192.168.1.20"}});
             t.publish(Release(), package);
             t.server->serve("/vellaro-1.1.tar.xz",
                             {302, "", "https://printer.lan/vellaro-1.1.tar.xz"});
         },
         "The update server redirected to an address on this computer or its local network "
         "(https://printer.lan/vellaro-1.1.tar.xz)."},
        {"redirect from a feed elsewhere to the link-local metadata service",
         [&](UpdaterEndToEnd& t) {
             // The redirect is on the feed itself and points at the link-local address.
             t.resolve = resolver({{"localhost", "203.0.113.10"}});
             t.server->serve("/appcast.xml",
                             {302, "", "https://169.254.169.254/latest/meta-data/"});
         },
         "The update server redirected to an address on this computer or its local network "
         "(https://169.254.169.254/latest/meta-data/)."},
        {"a feed elsewhere naming a package on this computer",
         [&](UpdaterEndToEnd& t) {
             t.resolve = resolver({{"localhost", "203.0.113.10"}});
             Release release;
             release.url = QUrl(QString::fromUtf8(
                 t.server->url("/here.tar.xz").toEncoded().replace("localhost", "127.0.0.1")));
             t.publish(release, package);
         },
         "The update feed named an address on this computer or its local network "
         "(https://127.0.0.1:{port}/here.tar.xz).",
         false, true},
        {"AppImage: footer longer than the file",
         [&](UpdaterEndToEnd& t) {
             // The footer announces a manifest longer than the whole file.
             t.publish(appImageRelease(), "{}vellaro-update.json 00000999\n");
         },
         "The update's build number cannot be read (vellaro-update.json).", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A new server per case, so its connection and request counts start from nothing.
        server = std::make_unique<LoopbackHttpServer>(certificates->pluginLeaf());
        // Host, channel and resolver are reset because earlier cases change them.
        host.appcastUrl = server->url("/appcast.xml");
        host.channel.clear();
        resolve = {};
        InstallTree tree = c.appImage ? InstallTree::appImage() : InstallTree::versioned("100");
        c.setUp(*this);
        driver = RecordingDriver();
        const auto updater = makeUpdater(tree.location);
        ASSERT_TRUE(updater->start());
        const QString before = tree.snapshot();
        updater->checkForUpdates();
        // An error may come at the check; otherwise an offer waits for a reply.
        ASSERT_TRUE(waitUntil([&] {
            return driver.calls.contains("error") ||
                   !driver.calls.filter(QRegularExpression("^found ")).isEmpty();
        })) << driver.calls.join(", ").toStdString();
        // Installing after an offer drives download, signature and unpacking checks.
        if (!driver.calls.contains("error"))
            driver.updateReply(UpdateChoice::install);
        waitFor("error");
        EXPECT_FALSE(driver.errorMessage.isEmpty());
        if (!c.error.isEmpty()) {
            // {port} is replaced with this case's server port.
            EXPECT_EQ(driver.errorMessage,
                      QString(c.error).replace("{port}", QString::number(server->port())));
        }
        EXPECT_FALSE(driver.calls.contains("ready"));
        // The tree's snapshot must equal the one taken before the check.
        EXPECT_EQ(tree.snapshot(), before);
        EXPECT_FALSE(QFileInfo::exists(absolute));
        EXPECT_FALSE(QFileInfo::exists(tree.path("../escaped")));
        driver.acknowledge();
        EXPECT_EQ(driver.calls.last(), "dismiss");
        // Equal counts mean no connection was opened beyond those of requests answered, so the
        // refused address was never reached.
        if (c.refusedBeforeConnecting) {
            EXPECT_EQ(server->connectionCount(), server->requestedPaths().size());
        }
        // Unsigned items and plain http packages are refused before the package is ever requested.
        if (c.name == "unsigned" || c.name == "plain http elsewhere") {
            EXPECT_FALSE(server->requestedPaths().contains("/vellaro-1.1.tar.xz"));
        }
    }
}

} // namespace
} // namespace vellaro::test
