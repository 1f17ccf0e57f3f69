/*
 * Tests FilesProvider, which builds a fan of the user's Downloads and Desktop folders, an optional
 * screenshot folder, and then recent files read from an XBEL history. FilesFixture creates a
 * temporary home with real folders and files, writes history files whose entries are one minute
 * apart with the newest first, and starts a provider wired to a fake desktop, a manual scheduler
 * and a shared folder source. Folder checks and history reads finish off the main thread, so tests
 * poll with waitUntil. A rewritten history is reread only after the provider schedules a task and
 * the manual scheduler is advanced past it.
 */
#include "features/files/FilesProvider.h"
#include "support/FakeDesktop.h"
#include "support/ItemLabels.h"
#include "support/ManualScheduler.h"
#include "support/OneSectionDataSource.h"
#include "support/StalledMount.h"
#include "support/WaitUntil.h"
#include "support/XbelFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace vellaro {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;
using test::XbelBookmark;

// A home folder with Downloads, Desktop and documents, and its history.
class FilesFixture : public ::testing::Test {
protected:
    // The hidden .config/app folder and the Reports folder sit outside the listed folders, for the
    // filtering tests; the source starts out as Downloads and Desktop under the temporary home,
    // the home itself, and no screenshot folder.
    FilesFixture() {
        for (const char* folder :
             {"Downloads", "Desktop", "Documents", "Pictures/Shots", ".config/app", "Reports"})
            QDir(home()).mkpath(folder);
        *folders = {home() + "/Downloads", home() + "/Desktop", home(), std::nullopt};
    }

    QString home() const { return root.path(); }
    QString xbelPath() const { return root.filePath("recently-used.xbel"); }
    // Creates the file and returns its path.
    QString touch(const QString& relative) {
        // Opening for writing creates an empty file, and the QFile closes it when it goes out of
        // scope; a failure is only a non-fatal expectation, and the path is returned anyway.
        const QString path = home() + "/" + relative;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        return path;
    }
    // A history of these paths, the first the newest.
    void history(const QStringList& newestFirst) {
        std::vector<XbelBookmark> bookmarks;
        for (int i = 0; i < newestFirst.size(); ++i) {
            // Entry i is i minutes older than 12:00 UTC, so for three paths the times are 12:00,
            // 11:59 and 11:58, and the list order matches the history's order.
            const QDateTime used =
                QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC).addSecs(-i * 60);
            bookmarks.push_back({QUrl::fromLocalFile(newestFirst[i]).toString(QUrl::FullyEncoded),
                                 used.toString(Qt::ISODate)});
        }
        ASSERT_TRUE(test::replaceFile(xbelPath(), test::xbelDocument(bookmarks)));
    }
    std::unique_ptr<FilesProvider> start() {
        auto provider =
            std::make_unique<FilesProvider>(desktop, scheduler, xbelPath(), folderSource());
        // The folders' answer is announced too; `changes` counts the others.
        provider->setOnChange([this, files = provider.get()] {
            if (files->folders() != lastFolders)
                lastFolders = files->folders();
            else
                ++changes;
        });
        return provider;
    }
    // Lets the reading worker finish.
    bool read(int changesBefore) {
        // Returns true once at least one counted announcement has come after the count the caller
        // saw before.
        return waitUntil([&] { return changes > changesBefore; });
    }
    // Lets a rewritten history be noticed, waited out and read.
    void reread() {
        // The provider noticing the rewritten file shows up as a pending scheduled task; advancing
        // manual time 200 ms lets it fire, but the read still completes on the worker, so callers
        // wait afterwards.
        ASSERT_TRUE(waitUntil([&] { return scheduler.pendingCount() > 0; }));
        scheduler.advance(200ms);
    }

    QTemporaryDir root;
    test::FakeDesktop desktop;
    test::ManualScheduler scheduler;
    // Shared with the looks on the worker, which may outlive a test.
    std::shared_ptr<FilesProvider::Folders> folders = std::make_shared<FilesProvider::Folders>();
    FilesProvider::FolderSource folderSource() const {
        // The lambda holds its own shared_ptr, so a look still running on the worker keeps the
        // folders alive; each call returns a copy of their value at that moment.
        return [where = folders] { return *where; };
    }
    int changes = 0;
    std::vector<FilesProvider::Folder> lastFolders;
};

TEST_F(FilesFixture, PickingSkipsWhatIsNotAUsersFile) {
    const QString report = touch("Reports/q3.pdf");
    const QString hidden = touch(".config/app/state.txt");
    const QString launcher = touch("Desktop/editor.desktop");
    const QString notes = touch("Documents/notes.txt");
    std::vector<RecentFile> recent;
    // The history holds a hidden file, a .desktop launcher, a directory, a path that does not
    // exist, the same report twice, and a normal document.
    for (const QString& path :
         {hidden, launcher, home() + "/Documents", home() + "/gone.txt", report, report, notes})
        recent.push_back({path, {}, {}, {}});
    // Only the report and the notes survive, in history order, with the duplicate report kept
    // once.
    const auto picked = FilesProvider::pickRecentFiles(recent);
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0].path, report);
    EXPECT_EQ(picked[1].path, notes);
    // A type the history did not record comes from the name.
    EXPECT_EQ(picked[1].mimeType, "text/plain");
}

TEST_F(FilesFixture, TwelveQualifyingFilesKeepEightAndShowFourAfterTheFolders) {
    QStringList paths;
    for (int i = 0; i < 12; ++i)
        paths << touch(QStringLiteral("Documents/file-%1.txt").arg(i, 2, 10, QChar('0')));
    history(paths);
    auto provider = start();
    ASSERT_TRUE(waitUntil([&] { return !provider->isCheckingFolders(); }));
    // Until the history has been read only the folders show.
    if (provider->isReadingHistory())
        EXPECT_EQ(test::itemLabels(provider->items()), QStringList({"Downloads", "Desktop"}));
    ASSERT_TRUE(read(0));
    // Twelve qualifying files keep eight entries, the newest eight, so the last entry is paths[7].
    ASSERT_EQ(provider->entries().size(), 8u);
    EXPECT_EQ(provider->entries().back().url, QUrl::fromLocalFile(paths[7]));

    // The theme's icons are found off the main thread and come in later.
    ASSERT_TRUE(waitUntil([&] {
        const auto shown = provider->items();
        return std::none_of(shown.begin(), shown.end(),
                            [](const MenuItem& item) { return item.icon().image().isNull(); });
    }));
    const auto items = provider->items();
    // Two folders and the newest four files fill the six visible rows.
    EXPECT_EQ(test::itemLabels(items), QStringList({"Downloads", "Desktop", "file-00.txt",
                                                    "file-01.txt", "file-02.txt", "file-03.txt"}));
    for (const MenuItem& item : items) {
        EXPECT_FALSE(item.icon().image().isNull()) << item.label().toStdString();
        EXPECT_FALSE(item.keepsOpen);
    }
    // A file's sublabel is its parent folder's name, while folder rows have no sublabel and no
    // menu actions.
    EXPECT_EQ(items[2].sublabel, "Documents");
    EXPECT_FALSE(items[0].sublabel);
    EXPECT_TRUE(items[0].menuActions.empty());

    // The folder opens; a file opens and reveals.
    items[0].action();
    items[2].action();
    ASSERT_EQ(items[2].menuActions.size(), 2u);
    EXPECT_EQ(items[2].menuActions[0].title(), "Open");
    EXPECT_EQ(items[2].menuActions[1].title(), "Reveal in Files");
    items[2].menuActions[0].run();
    items[2].menuActions[1].run();
    // The folder action opens Downloads; the file's action and its Open menu action each open
    // paths[0], and Reveal records it separately.
    EXPECT_EQ(desktop.opened,
              (std::vector<QUrl>{QUrl::fromLocalFile(home() + "/Downloads"),
                                 QUrl::fromLocalFile(paths[0]), QUrl::fromLocalFile(paths[0])}));
    EXPECT_EQ(desktop.revealed, QStringList({paths[0]}));
}

// A file whose name is not UTF-8 stays on the fan: its label shows a
// replacement character, and opening it names its real bytes.
TEST_F(FilesFixture, ANameInAnotherEncodingIsShownAndOpenedByItsBytes) {
    // The raw bytes are built outside QString because a lone 0xE9 byte is not valid UTF-8, and
    // POSIX open creates the file under exactly those bytes.
    QByteArray bytes = QFile::encodeName(home());
    bytes.append(QByteArrayView("/Documents/caf\xe9.txt"));
    const int fd = ::open(bytes.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString utf8 = touch("Documents/plain.txt");
    // Percent-encoding everything but '/' puts the raw byte into the URL as an escape, the way the
    // history would store it.
    const QByteArray encoded = QByteArray("file://").append(bytes.toPercentEncoding("/"));
    // The odd name gets the newer timestamp, so it appears before plain.txt.
    ASSERT_TRUE(test::replaceFile(
        xbelPath(), test::xbelDocument({{QString::fromLatin1(encoded), "2024-01-02T00:00:00Z"},
                                        {QUrl::fromLocalFile(utf8).toString(QUrl::FullyEncoded),
                                         "2024-01-01T00:00:00Z"}})));
    auto provider = start();
    ASSERT_TRUE(read(0));
    const auto items = provider->items();
    EXPECT_EQ(test::itemLabels(items),
              QStringList({"Downloads", "Desktop", QStringLiteral(u"caf\ufffd.txt"), "plain.txt"}));
    items[2].action();
    ASSERT_EQ(desktop.opened.size(), 1u);
    // The opened URL must encode to exactly the URL from the history, carrying the original byte
    // rather than the replacement character.
    EXPECT_EQ(desktop.opened.front().toEncoded(), encoded);
}

TEST_F(FilesFixture, OnlyAChangedListOfFilesIsAnnounced) {
    const QString a = touch("Documents/a.txt");
    const QString b = touch("Documents/b.txt");
    history({a, b});
    auto provider = start();
    ASSERT_TRUE(read(0));
    // The first read announces once.
    EXPECT_EQ(changes, 1);

    // A newer hidden file is filtered out: the same files, no announcement.
    const QString hidden = touch(".config/app/state.txt");
    history({hidden, a, b});
    reread();
    // No counted announcement will arrive here, so the test waits for the read to end instead.
    ASSERT_TRUE(waitUntil([&] { return !provider->isReadingHistory(); }));
    EXPECT_EQ(changes, 1);
    // The same two files in a new order count as a change and are announced.
    history({b, a});
    reread();
    ASSERT_TRUE(read(1));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(provider->entries().front().url, QUrl::fromLocalFile(b));
}

TEST_F(FilesFixture, FoldersAreListedOnceAndOnlyWhenTheyExist) {
    const QString desktopFolder = home() + "/Desktop";
    // A symlink to the Desktop lets a case name the same folder by another path.
    QFile::link(desktopFolder, home() + "/DesktopLink");
    struct Case {
        const char* what;
        QString desktop;
        std::optional<QString> screenshots;
        QStringList expected;
    };
    // A screenshot folder that resolves to the Desktop is listed once; missing folders, and a
    // Desktop that is the home itself, are left out; a separate folder is labelled by its last
    // component.
    const Case cases[] = {
        {"screenshots on the Desktop", desktopFolder, desktopFolder, {"Downloads", "Desktop"}},
        {"screenshots on the Desktop, written another way",
         desktopFolder,
         home() + "/DesktopLink/",
         {"Downloads", "Desktop"}},
        {"a separate screenshot folder comes third",
         desktopFolder,
         home() + "/Pictures/Shots",
         {"Downloads", "Desktop", "Shots"}},
        {"a missing screenshot folder adds nothing",
         desktopFolder,
         home() + "/Pictures/None",
         {"Downloads", "Desktop"}},
        {"a missing Desktop", home() + "/NoDesktop", std::nullopt, {"Downloads"}},
        {"a Desktop that is home", home() + "/", std::nullopt, {"Downloads"}},
    };
    auto provider = start();
    // The source is read on the worker; it changes only between looks.
    auto lookAgain = [&] {
        ASSERT_TRUE(waitUntil([&] { return !provider->isCheckingFolders(); }));
        provider->refreshFolders();
        ASSERT_TRUE(waitUntil([&] { return !provider->isCheckingFolders(); }));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The worker reads the shared folders, so they are changed only while no check is running.
        ASSERT_TRUE(waitUntil([&] { return !provider->isCheckingFolders(); }));
        folders->desktop = c.desktop;
        folders->screenshots = c.screenshots;
        lookAgain();
        EXPECT_EQ(test::itemLabels(provider->items()), c.expected);
    }
    ASSERT_TRUE(waitUntil([&] { return !provider->isCheckingFolders(); }));
    folders->desktop = desktopFolder;
    folders->screenshots = home() + "/Pictures/Shots";
    lookAgain();
    const auto listed = provider->folders();
    ASSERT_EQ(listed.size(), 3u);
    // Each folder kind carries its own theme icon name.
    EXPECT_EQ(listed[0].iconName, "folder-download");
    EXPECT_EQ(listed[1].iconName, "user-desktop");
    EXPECT_EQ(listed[2].iconName, "folder-pictures");
}

TEST_F(FilesFixture, AChangeMadeElsewhereReachesAnOpenDialsItems) {
    const QString a = touch("Documents/a.txt");
    history({a});
    auto provider = std::make_unique<FilesProvider>(desktop, scheduler, xbelPath(), folderSource());
    // The data source takes ownership, so a raw pointer is kept to poll the provider's state.
    FilesProvider* files = provider.get();
    test::OneSectionDataSource dataSource(SectionKind::files, std::move(provider));
    ASSERT_TRUE(waitUntil([&] { return files->entries().size() == 1; }));
    // Refreshing pulls the first read into the data source's items.
    dataSource->refresh();
    EXPECT_TRUE(test::itemLabels(dataSource->items(SectionKind::files)).contains("a.txt"));

    const QString b = touch("Documents/b.txt");
    history({b, a});
    reread();
    ASSERT_TRUE(waitUntil([&] { return files->entries().size() == 2; }));
    // Items include the folders, so the test also waits for the folder answer before comparing
    // labels.
    ASSERT_TRUE(waitUntil([&] { return files->folders().size() == 2; }));
    // The rewritten history reaches the data source's items without another refresh call.
    EXPECT_EQ(test::itemLabels(dataSource->items(SectionKind::files)),
              QStringList({"Downloads", "Desktop", "b.txt", "a.txt"}));
}

// Folders and recent files on a mount that stopped answering: the fan is
// built at once from what is known, and the folders come when it answers.
TEST_F(FilesFixture, AStalledMountNeverHoldsTheFan) {
    test::StalledMount mount(home() + "/share", {"Downloads", "Desktop", "report.pdf"});
    ASSERT_TRUE(mount.isMounted()) << mount.error().toStdString();
    const QString notes = touch("Documents/notes.txt");
    history({mount.path() + "/report.pdf", notes});
    *folders = {mount.path() + "/Downloads", mount.path() + "/Desktop", home(), std::nullopt};
    auto provider = start();
    // Three 50 ms rounds of event processing show that items() keeps returning, empty, while the
    // folder check and the history read are both blocked.
    for (int look = 0; look < 3; ++look) {
        EXPECT_TRUE(provider->items().empty());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_TRUE(provider->isCheckingFolders());
    EXPECT_TRUE(provider->isReadingHistory());

    mount.release();
    // After release the two mount folders are listed and both history entries are read, including
    // the file on the mount.
    ASSERT_TRUE(waitUntil([&] { return provider->folders().size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return provider->entries().size() == 2; }));
    EXPECT_EQ(test::itemLabels(provider->items()),
              QStringList({"Downloads", "Desktop", "report.pdf", "notes.txt"}));
}

} // namespace
} // namespace vellaro
