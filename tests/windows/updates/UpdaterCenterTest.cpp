/*
 * Tests UpdaterCenter on several fronts: which release notes collectNotes keeps and in what order,
 * and the same choice made end to end against an appcast served over loopback HTTPS. They also
 * cover how the user driver fills the view model's notes and reply slot, the first-run defaults,
 * the last-check text, and the error shown when a copy cannot update. Each center is built from
 * Services holding host info, an install location, the fixture's shared Defaults and manual
 * scheduler, a window factory that counts shows, and a fixed clock. Helper items carry one "thing
 * <display>" note, so a test can tell whose notes were kept.
 */
#include "windows/updates/UpdaterCenter.h"

#include "platform/keptfiles/Defaults.h"
#include "support/LoopbackHttpServer.h"
#include "support/ManualScheduler.h"
#include "support/TestCertificates.h"
#include "support/WaitUntil.h"
#include "windows/updates/UpdateViewModelTestAccess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Window stub that only counts show() calls, writing through a reference into the fixture's
// counter, so it must not outlive that int.
class CountingWindow final : public UpdateWindowPresenter {
public:
    explicit CountingWindow(int& shows) : shows_(shows) {}
    void show() override { ++shows_; }
    void orderOut() override {}

private:
    int& shows_;
};

// The default system, processor and package type match versionedInstall and hostRunning, so an
// item given only a build and display version is installable there. Its notes hold one group with
// the single item "thing <display>", which the tests compare against.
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

// Models a package kind listed without notes. The tests expect the copy that has notes to speak
// for the release, whichever order the feed gives.
AppcastItem withoutNotes(AppcastItem made) {
    made.description.clear();
    return made;
}

// Any non-empty defect keeps the item out of the collected notes, as the unsigned case expects.
AppcastItem defective(AppcastItem made) {
    made.defect = "The update is not signed.";
    return made;
}

// A per-user versioned install, which takes the tar packages.
InstallLocation versionedInstall() {
    // A versionFolder install running folder "100", the kind that takes versionFolderType
    // packages.
    InstallLocation install;
    install.kind = InstallLocation::Kind::versionFolder;
    install.root = "/home/u/.local/lib/vellaro";
    install.runningFolder = "100";
    return install;
}

// An empty build stands for no running build; in that case build "0" is still dropped and "1"
// kept.
HostInfo hostRunning(const QString& build) {
    HostInfo host;
    host.buildVersion = build;
    host.architecture = "x86_64";
    return host;
}

class UpdaterCenterTest : public ::testing::Test {
protected:
    // The install is left default apart from its reason, which makes canUpdate false and surfaces
    // that reason as the error text.
    std::unique_ptr<UpdaterCenter> makeCenter(const QString& version = "1.0") {
        HostInfo host;
        host.version = version;
        host.buildVersion = "12";
        InstallLocation install;
        install.reason = "this copy cannot update itself";
        return std::make_unique<UpdaterCenter>(UpdaterCenter::Services{
            host, install, defaults, scheduler,
            [this](UpdaterCenter&) { return std::make_unique<CountingWindow>(shows); },
            [this] { return now; }});
    }

    // Shared by every center a test makes, so values set between makeCenter calls are seen by the
    // next center.
    Defaults defaults{QString()};
    // Runs nothing on its own; pendingCount shows whether a center queued work.
    test::ManualScheduler scheduler;
    // Returned by every center's clock, so a last check 300 seconds earlier reads "checked 5 min.
    // ago".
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
    // Expected versions run largest build first, and only builds above the running one count. For
    // "100", the order is 101, then 101b, then 100.5, while 100.0 equals 100 and is dropped. A
    // 20-digit build, too long for a 64-bit integer, still ranks above 6.
    const Case cases[] = {
        {"12/15/13 against 12",
         "12",
         {item("12", "a"), item("15", "b"), item("13", "c")},
         {"b", "c"}},
        {"same build only", "12", {item("12", "a")}, {}},
        {"no running build", "", {item("0", "zero"), item("1", "one")}, {"one"}},
        // As the updater orders them when it chooses what to offer.
        {"dotted and lettered builds",
         "100",
         {item("100.5", "dotted"), item("101b", "lettered"), item("101", "plain"),
          item("100.0", "same")},
         {"plain", "lettered", "dotted"}},
        {"longer than any integer",
         "5",
         {item("6", "six"), item("99999999999999999999", "huge")},
         {"huge", "six"}},
        // "101.0" is build 101 too, however far apart the feed lists them.
        {"one build written two ways",
         "100",
         {withoutNotes(item("101", "1.1")), item("102", "1.2"), item("101.0", "1.1")},
         {"1.2", "1.1"}},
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
    // Group items are flattened across all releases, so the check also proves each version's notes
    // came from its own item and not from a notes-less duplicate.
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

TEST_F(UpdaterCenterTest, TheNotesShownAreThoseOfWhatThisCopyCanInstall) {
    // The server presents a leaf certificate for localhost, and the center trusts it only through
    // the certificates' CA passed in Services.
    test::TestCertificates certificates("localhost");
    ASSERT_TRUE(certificates.error().isEmpty()) << certificates.error().toStdString();
    test::LoopbackHttpServer server(certificates.pluginLeaf());
    QTemporaryDir root;
    // The length, system and processor of each enclosure match the host and install built below,
    // so only type, build and signature status decide what is offered.
    const auto enclosure = [&](const QByteArray& type) {
        return "<enclosure url=\"" + server.url("/package").toEncoded() +
               "\" length=\"100\" type=\"" + type +
               "\" sparkle:os=\"linux\" vellaro:arch=\"x86_64\" sparkle:edSignature=\"" +
               QByteArray(64, 's').toBase64() + "\"/>";
    };
    // Builds one feed item whose notes hold the single entry "thing <version>", mirroring item()
    // above.
    const auto release = [&](const QByteArray& build, const QByteArray& version,
                             const QByteArray& type = InstallLocation::versionFolderType) {
        return "<item><sparkle:version>" + build +
               "</sparkle:version><sparkle:shortVersionString>" + version +
               "</sparkle:shortVersionString><description><![CDATA[<h2>" + version +
               "</h2><h3>New</h3><li>thing " + version + "</li>]]></description>" +
               enclosure(type) + "</item>";
    };
    struct Row {
        const char* name;
        QString running;
        QByteArray items;
        QString offered;
        QStringList notes;
    };
    const Row rows[] = {
        // Offered 1.1 as a signed tar, and 1.2 only as an AppImage: the window
        // must not show 1.2's notes above "Vellaro 1.1".
        {"a newer release only in another kind",
         "100",
         release("102", "1.2", InstallLocation::appImageType) + release("101", "1.1"),
         "1.1",
         {"1.1"}},
        // Builds that are not integers, as docs/RELEASING.md allows them.
        {"dotted and lettered builds",
         "100",
         release("100.5", "1.0.5") + release("101b", "1.1 beta") + release("99", "0.9"),
         "1.1 beta",
         {"1.1 beta", "1.0.5"}},
        {"running a lettered build",
         "101b",
         release("100", "1.0") + release("101", "1.1") + release("101a", "1.1 alpha"),
         "1.1",
         {"1.1"}},
    };
    // Each row serves a fresh feed and builds a fresh center over the same temporary root, so rows
    // share no offer state.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server.serve("/appcast.xml",
                     {200,
                      "<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\" "
                      "xmlns:vellaro=\"urn:org.vellaro:appcast\"><channel>" +
                          row.items + "</channel></rss>",
                      {}});
        HostInfo host = hostRunning(row.running);
        host.version = "1.0";
        host.appcastUrl = server.url("/appcast.xml");
        host.publicKey = QByteArray(32, 'k');
        InstallLocation install = versionedInstall();
        install.root = root.path();
        UpdaterCenter center(UpdaterCenter::Services{
            host, install, defaults, scheduler,
            [this](UpdaterCenter&) { return std::make_unique<CountingWindow>(shows); },
            [this] { return now; }, QList<QSslCertificate>{certificates.ca()}});
        // The check runs asynchronously; waitUntil polls until the model reaches the found phase.
        center.checkForUpdates();
        ASSERT_TRUE(test::waitUntil([&] { return center.model().phase() == UpdatePhase::found; }));
        EXPECT_EQ(center.model().foundVersion(), row.offered);
        // Collected on a worker thread: the offer's own notes until they come.
        const auto versions = [&] {
            QStringList shown;
            for (const ReleaseNotes& notes : center.model().notes())
                shown << notes.version;
            return shown;
        };
        // The wait's result is not asserted, so a timeout is reported by the comparison that
        // follows, with both lists shown.
        test::waitUntil([&] { return versions() == row.notes; });
        EXPECT_EQ(versions(), row.notes);
    }
}

// When no notes were collected, the driver shows the offer's own notes, copies its length into
// expectedLength, and marks it staged only for the downloaded stage.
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
    EXPECT_EQ(center->model().expectedLength(), 4096u);
    EXPECT_FALSE(center->model().foundAlreadyStaged());

    // Notes collected earlier take precedence over the offer's own. Here 1.5 stays first even
    // though the offer is 1.3.
    center->model().setNotes(
        UpdaterCenter::collectNotes({item("15", "1.5")}, hostRunning("12"), versionedInstall()));
    driver.showUpdateFound(found, UpdateStage::downloaded, [](UpdateChoice) {});
    EXPECT_EQ(center->model().notes().first().version, "1.5");
    EXPECT_TRUE(center->model().foundAlreadyStaged());
}

// takeUpdateReply empties the slot before the reply runs, so the reply already sees no parked
// reply and the second take yields nothing, leaving calls at 1.
TEST_F(UpdaterCenterTest, ASlotIsEmptiedBeforeItsReplyRuns) {
    const auto center = makeCenter();
    UpdateViewModel& model = center->model();
    int calls = 0;
    model.parkUpdateReply([&](UpdateChoice choice) {
        EXPECT_FALSE(inside(model).hasUpdateReply());
        EXPECT_EQ(choice, UpdateChoice::install);
        ++calls;
    });
    if (const auto reply = model.takeUpdateReply())
        reply(UpdateChoice::install);
    if (const auto reply = model.takeUpdateReply())
        reply(UpdateChoice::install);
    EXPECT_EQ(calls, 1);
}

// With nothing stored in Defaults, enableAutomaticDownloadsIfUnset turns both downloads and checks
// on, even after checks were switched off through the same center.
TEST_F(UpdaterCenterTest, FirstRunTurnsAutomaticInstallsAndChecksOnUnlessChosen) {
    {
        const auto center = makeCenter();
        center->setAutomaticallyChecksForUpdates(false);
        center->enableAutomaticDownloadsIfUnset();
        EXPECT_TRUE(center->automaticallyDownloadsUpdates());
        EXPECT_TRUE(center->automaticallyChecksForUpdates());
    }
    // Once both keys hold false in Defaults, a new center treats them as chosen and leaves them
    // off.
    defaults.setValue(Updater::automaticDownloadsKey, false);
    defaults.setValue(Updater::automaticChecksKey, false);
    const auto center = makeCenter();
    center->enableAutomaticDownloadsIfUnset();
    EXPECT_FALSE(center->automaticallyDownloadsUpdates());
    EXPECT_FALSE(center->automaticallyChecksForUpdates());
}

TEST_F(UpdaterCenterTest, DescribesTheLastCheckAndTheRunningVersion) {
    const auto center = makeCenter();
    // "never checked" is the text while the last-check key is unset.
    EXPECT_EQ(center->lastCheckDescription(), "never checked");
    defaults.setValue(Updater::lastCheckKey, now.addSecs(-300).toString(Qt::ISODate));
    EXPECT_EQ(center->lastCheckDescription(), "checked 5 min. ago");
    EXPECT_EQ(center->currentVersion(), "1.0");
    // An empty host version is reported as "0".
    EXPECT_EQ(makeCenter("")->currentVersion(), "0");
}

// A center that cannot update queues no work. A check then moves the model to the error phase with
// the install's reason, parks an acknowledge reply and shows the window.
TEST_F(UpdaterCenterTest, ACheckOnAnUpdaterThatCannotStartShowsWhy) {
    const auto center = makeCenter();
    EXPECT_FALSE(center->canUpdate());
    EXPECT_EQ(center->cannotUpdateReason(), "this copy cannot update itself");
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    center->checkForUpdates();
    EXPECT_EQ(center->model().phase(), UpdatePhase::error);
    EXPECT_EQ(center->model().errorMessage(), "this copy cannot update itself");
    EXPECT_TRUE(inside(center->model()).hasAcknowledge());
    EXPECT_GE(shows, 1);
}

} // namespace
} // namespace vellaro
