/*
 * Tests the updater center and the pieces it drives. The cases cover which appcast releases have
 * their notes shown, a real check against a local HTTPS feed, how the user driver fills the view
 * model, reply slots, first-run settings, the last-check text, and a check on a copy that cannot
 * update. The fixture builds each center from shared defaults, a manual scheduler and a clock that
 * reads `now`. Its window factory returns a CountingWindow, so tests can count how often the
 * center showed its window.
 */
#include "updates/UpdaterCenter.h"

#include "platform/session/Defaults.h"
#include "support/LoopbackHttpServer.h"
#include "support/ManualScheduler.h"
#include "support/TestCertificates.h"
#include "support/WaitUntil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Adds one to the caller's int on each show and does nothing on orderOut. The int is held by
// reference, so it must outlive the window.
class CountingWindow final : public UpdateWindowPresenter {
public:
    explicit CountingWindow(int& shows) : shows_(shows) {}
    void show() override { ++shows_; }
    void orderOut() override {}

private:
    int& shows_;
};

// Each description holds a single item, "thing " + display, which lets a test map collected notes
// back to their release. The defaults, linux, x86_64 and the version-folder type, match
// versionedInstall and hostRunning.
AppcastItem item(const QString& build, const QString& display, const QString& os = "linux",
                 const QString& arch = "x86_64",
                 const QString& type = InstallLocation::versionFolderType) {
    AppcastItem made;
    made.type = type;
    made.buildVersion = build;
    made.displayVersion = display;
    made.description = "<h2>" + display + "</h2><h3>New</h3><li>thing " + display + "</li>";
    made.os = os;
    made.architecture = arch;
    return made;
}

// Models one release listed in two package kinds where only one kind carries notes.
AppcastItem withoutNotes(AppcastItem made) {
    made.description.clear();
    return made;
}

// Setting a defect is enough for collectNotes to leave the release out.
AppcastItem defective(AppcastItem made) {
    made.defect = "The update is not signed.";
    return made;
}

// A per-user versioned install, which takes the tar packages.
InstallLocation versionedInstall() {
    // A "100" folder matches the "100" build that most cases run.
    InstallLocation install;
    install.kind = InstallLocation::Kind::versionFolder;
    install.root = "/home/u/.local/lib/vellaro";
    install.runningFolder = "100";
    return install;
}

// Only the build and the architecture are set; tests that need a display version set it
// themselves.
HostInfo hostRunning(const QString& build) {
    HostInfo host;
    host.buildVersion = build;
    host.architecture = "x86_64";
    return host;
}

class UpdaterCenterTest : public ::testing::Test {
protected:
    // Every call returns a new center over the same defaults, scheduler, `shows` and `now`. The
    // clock lambda captures `this`, so changing `now` moves the center's clock.
    std::unique_ptr<UpdaterCenter> makeCenter(const QString& version = "1.0") {
        HostInfo host;
        host.version = version;
        host.buildVersion = "12";
        InstallLocation install;
        // A center with this reason reports canUpdate() false and shows this text on a check, as
        // the last test expects.
        install.reason = "this copy cannot update itself";
        return std::make_unique<UpdaterCenter>(UpdaterCenter::Collaborators{
            host, install, defaults, scheduler,
            [this](UpdaterCenter&) { return std::make_unique<CountingWindow>(shows); },
            [this] { return now; }});
    }

    Defaults defaults{QString()};
    test::ManualScheduler scheduler;
    // A fixed clock keeps "checked 5 min. ago" exact.
    QDateTime now = QDateTime::fromString("2026-12-10T12:00:00Z", Qt::ISODate);
    int shows = 0;
};

TEST_F(UpdaterCenterTest, CollectsTheNotesOfNewerInstallableBuildsLargestFirst) {
    struct Case {
        const char* name;
        QString running;
        QList<AppcastItem> items;
        QStringList versions;
    };
    // Each case gives the running build, the feed's items and the display versions expected in
    // order. For example, running 12 against items 12, 15 and 13 gives b (15), then c (13); 12 is
    // not newer and is dropped. With no running build, only "1" counts, not "0" or "-3". "+6"
    // counts against "+5", while the twenty-digit build does not.
    const Case cases[] = {
        {"12/15/13 against 12",
         "12",
         {item("12", "a"), item("15", "b"), item("13", "c")},
         {"b", "c"}},
        {"same build only", "12", {item("12", "a")}, {}},
        {"no running build", "", {item("0", "zero"), item("1", "one"), item("-3", "neg")}, {"one"}},
        {"dotted builds never count", "1", {item("1.2", "dotted"), item("2", "two")}, {"two"}},
        {"signs and overflow",
         "+5",
         {item("+6", "plus"), item("99999999999999999999", "huge")},
         {"plus"}},
        // The feed docs/RELEASING.md shows: one release as a tar.xz and an AppImage.
        {"one release in two kinds",
         "100",
         {item("101", "1.1"), withoutNotes(item("101", "1.1"))},
         {"1.1"}},
        {"the kind with notes speaks for the release",
         "100",
         {withoutNotes(item("101", "1.1")), item("101", "1.1")},
         {"1.1"}},
        {"other processors and systems",
         "100",
         {item("101", "1.1"), item("102", "1.2", "linux", "arm64"), item("103", "1.3", "windows")},
         {"1.1"}},
        // Offered "Vellaro 1.1 is ready": 1.2's notes would speak of what it cannot install.
        {"a newer release only in another kind",
         "100",
         {item("101", "1.1"), item("102", "1.2", "linux", "x86_64", InstallLocation::appImageType)},
         {"1.1"}},
        {"a newer release that is not signed",
         "100",
         {item("101", "1.1"), defective(item("102", "1.2"))},
         {"1.1"}},
    };
    // Group items are flattened across all notes and compared with "thing <version>" for each
    // expected version. This checks that each kept release brings its own notes and no others.
    for (const Case& c : cases) {
        QStringList versions;
        QStringList items;
        for (const ReleaseNotes& notes :
             UpdaterCenter::collectNotes(c.items, hostRunning(c.running), versionedInstall())) {
            versions << notes.version;
            for (const ReleaseNotes::Group& group : notes.groups)
                items << group.items;
        }
        EXPECT_EQ(versions, c.versions) << c.name;
        QStringList expectedItems;
        for (const QString& version : c.versions)
            expectedItems << "thing " + version;
        EXPECT_EQ(items, expectedItems) << c.name;
    }
}

// The feed lists 1.2 only as an AppImage, ahead of a signed 1.1 tar. Both the found version and
// the notes must come from 1.1.
TEST_F(UpdaterCenterTest, TheNotesShownAreThoseOfWhatThisCopyCanInstall) {
    // A versioned install offered 1.1 as a signed tar, and 1.2 only as an
    // AppImage: the window must not show 1.2's notes above "Vellaro 1.1".
    test::TestCertificates certificates("localhost");
    // Without valid certificates the server cannot serve TLS, so nothing after this would mean
    // anything.
    ASSERT_TRUE(certificates.error().isEmpty()) << certificates.error().toStdString();
    test::LoopbackHttpServer server(certificates.pluginLeaf());
    QTemporaryDir root;
    // Builds an enclosure for a linux x86_64 package whose signature is 64 base64-encoded bytes.
    const auto enclosure = [&](const QByteArray& type) {
        return "<enclosure url=\"" + server.url("/package").toEncoded() +
               "\" length=\"100\" type=\"" + type +
               "\" sparkle:os=\"linux\" vellaro:arch=\"x86_64\" sparkle:edSignature=\"" +
               QByteArray(64, 's').toBase64() + "\"/>";
    };
    const auto release = [&](const QByteArray& build, const QByteArray& version,
                             const QByteArray& type) {
        return "<item><sparkle:version>" + build +
               "</sparkle:version><sparkle:shortVersionString>" + version +
               "</sparkle:shortVersionString><description><![CDATA[<h2>" + version +
               "</h2><h3>New</h3><li>thing " + version + "</li>]]></description>" +
               enclosure(type) + "</item>";
    };
    // The AppImage release comes first in the channel, so a center that took the first entry would
    // offer 1.2.
    server.serve("/appcast.xml",
                 {200,
                  "<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\" "
                  "xmlns:vellaro=\"urn:org.vellaro:appcast\"><channel>" +
                      release("102", "1.2", InstallLocation::appImageType) +
                      release("101", "1.1", InstallLocation::versionFolderType) +
                      "</channel></rss>",
                  {}});
    HostInfo host = hostRunning("100");
    host.version = "1.0";
    host.appcastUrl = server.url("/appcast.xml");
    // A 32-byte key, paired with the 64-byte signatures above; the test does not download, so only
    // the offer is checked.
    host.publicKey = QByteArray(32, 'k');
    InstallLocation install = versionedInstall();
    install.root = root.path();
    // The test CA is passed as an extra trusted certificate, so the loopback server's leaf
    // certificate is accepted.
    UpdaterCenter center(UpdaterCenter::Collaborators{
        host, install, defaults, scheduler,
        [this](UpdaterCenter&) { return std::make_unique<CountingWindow>(shows); },
        [this] { return now; }, QList<QSslCertificate>{certificates.ca()}});
    center.checkForUpdates();
    // The check runs asynchronously; the loop waits until the model reaches the found phase.
    ASSERT_TRUE(test::waitUntil([&] { return center.model().phase() == UpdatePhase::found; }));
    EXPECT_EQ(center.model().foundVersion(), "1.1");
    QStringList versions;
    for (const ReleaseNotes& notes : center.model().notes())
        versions << notes.version;
    EXPECT_EQ(versions, QStringList{"1.1"});
}

// With no collected notes, the found item's own notes are shown; once notes are collected, they
// take precedence.
TEST_F(UpdaterCenterTest, AnOfferWithoutCollectedNotesShowsItsOwn) {
    const auto center = makeCenter();
    CountingWindow window(shows);
    VellaroUserDriver driver(center->model(), window);
    AppcastItem found = item("13", "1.3");
    found.length = 4096;
    driver.showUpdateFound(found, UpdateStage::notDownloaded, [](UpdateChoice) {});
    ASSERT_EQ(center->model().notes().size(), 1);
    EXPECT_EQ(center->model().notes().first().version, "1.3");
    EXPECT_EQ(center->model().phase(), UpdatePhase::found);
    // The driver copies the item's length into the model as its expected length.
    EXPECT_EQ(center->model().expectedLength(), 4096u);
    EXPECT_FALSE(center->model().foundAlreadyStaged());

    center->model().setNotes(
        UpdaterCenter::collectNotes({item("15", "1.5")}, hostRunning("12"), versionedInstall()));
    // Offering the same item as already downloaded marks it as staged, and the collected 1.5 notes
    // stay in place of 1.3's.
    driver.showUpdateFound(found, UpdateStage::downloaded, [](UpdateChoice) {});
    EXPECT_EQ(center->model().notes().first().version, "1.5");
    EXPECT_TRUE(center->model().foundAlreadyStaged());
}

// takeUpdateReply empties the slot before the reply runs, so the reply sees no parked reply. A
// second take returns nothing, which leaves calls at 1.
TEST_F(UpdaterCenterTest, ASlotIsEmptiedBeforeItsReplyRuns) {
    const auto center = makeCenter();
    UpdateViewModel& model = center->model();
    int calls = 0;
    model.parkUpdateReply([&](UpdateChoice choice) {
        EXPECT_FALSE(model.hasUpdateReply());
        EXPECT_EQ(choice, UpdateChoice::install);
        ++calls;
    });
    if (const auto reply = model.takeUpdateReply())
        reply(UpdateChoice::install);
    if (const auto reply = model.takeUpdateReply())
        reply(UpdateChoice::install);
    EXPECT_EQ(calls, 1);
}

// With no stored choice, enableAutomaticDownloadsIfUnset turns on both downloads and checks, even
// after setAutomaticallyChecksForUpdates(false) was called on that center.
TEST_F(UpdaterCenterTest, FirstRunTurnsAutomaticInstallsAndChecksOnUnlessChosen) {
    {
        const auto center = makeCenter();
        center->setAutomaticallyChecksForUpdates(false);
        center->enableAutomaticDownloadsIfUnset();
        EXPECT_TRUE(center->automaticallyDownloadsUpdates());
        EXPECT_TRUE(center->automaticallyChecksForUpdates());
    }
    // Values stored in defaults before a center is made count as a choice, so both stay off.
    defaults.setValue(Updater::automaticDownloadsKey, false);
    defaults.setValue(Updater::automaticChecksKey, false);
    const auto center = makeCenter();
    center->enableAutomaticDownloadsIfUnset();
    EXPECT_FALSE(center->automaticallyDownloadsUpdates());
    EXPECT_FALSE(center->automaticallyChecksForUpdates());
}

TEST_F(UpdaterCenterTest, DescribesTheLastCheckAndTheRunningVersion) {
    const auto center = makeCenter();
    EXPECT_EQ(center->lastCheckDescription(), "never checked");
    // A check stored 300 seconds before `now` reads as "5 min. ago".
    defaults.setValue(Updater::lastCheckKey, now.addSecs(-300).toString(Qt::ISODate));
    EXPECT_EQ(center->lastCheckDescription(), "checked 5 min. ago");
    EXPECT_EQ(center->currentVersion(), "1.0");
    // An empty version reads as "0".
    EXPECT_EQ(makeCenter("")->currentVersion(), "0");
}

TEST_F(UpdaterCenterTest, ACheckOnAnUpdaterThatCannotStartShowsWhy) {
    const auto center = makeCenter();
    EXPECT_FALSE(center->canUpdate());
    EXPECT_EQ(center->cannotUpdateReason(), "this copy cannot update itself");
    // A center that cannot update schedules nothing.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // A check on it still goes to the error phase, carrying the install's reason. An acknowledge
    // reply is parked and the window is shown.
    center->checkForUpdates();
    EXPECT_EQ(center->model().phase(), UpdatePhase::error);
    EXPECT_EQ(center->model().errorMessage(), "this copy cannot update itself");
    EXPECT_TRUE(center->model().hasAcknowledge());
    EXPECT_GE(shows, 1);
}

} // namespace
} // namespace vellaro
