/*
 * Checks how a recently-used XBEL history becomes a list of RecentFile entries, and how
 * RecentFiles keeps that list current. readRecentlyUsedXbel keeps only local file URIs, decodes
 * their percent-encoding, drops private bookmarks and orders entries newest first, while a
 * malformed document gives a result that tests false. RecentFiles reads the history once when
 * constructed, and after each change to the watched file it waits for a task on the
 * ManualScheduler before reading again off the main thread. An optional selection callback filters
 * each read on that worker, and the listener receives what it returns; with PathLanes, a stalled
 * mount holds back only its own entries.
 */
#include "platform/files/PathLanes.h"
#include "platform/files/RecentFiles.h"
#include "platform/files/RecentlyUsedXbel.h"
#include "support/ManualScheduler.h"
#include "support/PathLanesTestAccess.h"
#include "support/StalledMount.h"
#include "support/WaitUntil.h"
#include "support/XbelFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

using test::XbelBookmark;
using test::xbelDocument;

// A history of one file used at the start of 2024.
QByteArray only(const char* path) {
    return xbelDocument({{QStringLiteral("file://") + path, "2024-01-01T00:00:00Z"}});
}

// Keeps only the paths, in the list's order, so one comparison checks both which entries came
// through and their order.
QStringList paths(const std::vector<RecentFile>& files) {
    QStringList list;
    for (const RecentFile& file : files)
        list << file.path;
    return list;
}

TEST(RecentlyUsedXbelTest, ReadsLocalFilesNewestFirst) {
    const char* day = "2024-01-01T00:00:00Z";
    struct Case {
        const char* what;
        std::vector<XbelBookmark> bookmarks;
        QStringList expected;
    };
    // Of the six URIs in the first case, only the empty host and localhost count as this machine.
    // %C3%A9 decodes to é and %23 to a literal '#', while a lone %E9 byte is not UTF-8 and becomes
    // U+FFFD. In the ordering case, visited.txt and offset.txt fall in the same second once the
    // offset is applied, and the quarter second beats the tenth. modified.txt ranks by its
    // modified time, which is later than its visit. The two without a readable time come last, in
    // the order they appear.
    const Case cases[] = {
        {"only file URIs on this machine",
         {{"https://example.org/a.txt", day},
          {"trash:///b.txt", day},
          {"sftp://host/c.txt", day},
          {"file://otherhost/d.txt", day},
          {"file:///home/u/e.txt", day},
          {"file://localhost/home/u/f.txt", "2023-01-01T00:00:00Z"}},
         {"/home/u/e.txt", "/home/u/f.txt"}},
        {"percent-encoded UTF-8 is decoded",
         {{"file:///home/u/Caf%C3%A9%20men%C3%BC%23.txt", day}},
         {QString::fromUtf8("/home/u/Café menü#.txt")}},
        {"a name in another encoding reads with a replacement character",
         {{"file:///home/u/caf%E9.txt", day}},
         {QStringLiteral(u"/home/u/caf\ufffd.txt")}},
        {"private bookmarks are left out",
         {{"file:///secret.txt", day, {}, true}, {"file:///open.txt", "2023-01-01T00:00:00Z"}},
         {"/open.txt"}},
        {"the later of modified and visited orders them",
         {{"file:///old.txt", "2021-01-01T00:00:00Z"},
          {"file:///visited.txt", "2020-06-01T00:00:00Z", "2024-03-01T08:00:00.250000Z"},
          {"file:///modified.txt", "2023-05-01T00:00:00.5Z", "2022-01-01T00:00:00Z"},
          {"file:///added-only.txt", {}},
          {"file:///offset.txt", "2024-03-01T09:00:00.1+01:00"},
          {"file:///unreadable-time.txt", "2024-99-01T00:00:00Z"}},
         {"/visited.txt", "/offset.txt", "/modified.txt", "/old.txt", "/added-only.txt",
          "/unreadable-time.txt"}},
        {"an empty history", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto files = readRecentlyUsedXbel(xbelDocument(c.bookmarks));
        // An empty history still parses to an empty list, so the result must test true for every
        // case, including the last.
        ASSERT_TRUE(files);
        EXPECT_EQ(paths(*files), c.expected);
    }
    const auto typed = readRecentlyUsedXbel(only("/a.txt"));
    // The entry also carries the MIME type read with the bookmark.
    EXPECT_EQ(typed->front().mimeType, "text/plain");
    EXPECT_EQ(typed->front().bytes(), "/a.txt");
    // Its bytes are kept, to be opened by them.
    const auto latin1 = readRecentlyUsedXbel(only("/home/u/caf%E9.txt"));
    // The path shows U+FFFD, but bytes() gives back the raw 0xE9 byte.
    EXPECT_EQ(latin1->front().bytes(), "/home/u/caf\xe9.txt");
}

// Covers a document cut in half, text that is not XML, empty input, and well-formed XML whose root
// is not xbel. Each must test false, unlike the empty history above.
TEST(RecentlyUsedXbelTest, AMalformedDocumentGivesNothing) {
    const QByteArray good = only("/a.txt");
    for (const QByteArray& bad :
         {good.left(good.size() / 2), QByteArray("not xml at all"), QByteArray(),
          QByteArray("<html><bookmark href=\"file:///a\"/></html>")})
        EXPECT_FALSE(readRecentlyUsedXbel(bad)) << bad.toStdString();
}

class RecentFilesWatchTest : public ::testing::Test {
protected:
    // replaceFile swaps the whole file, which is the kind of change the watch has to follow.
    void write(const QByteArray& content) { ASSERT_TRUE(test::replaceFile(path(), content)); }
    QString path() const { return folder.filePath("recently-used.xbel"); }
    // No selection callback is given; the listener copies each delivered list into heard.
    std::unique_ptr<RecentFiles> start() {
        return std::make_unique<RecentFiles>(
            path(), scheduler, nullptr,
            [this](const std::vector<RecentFile>& files) { heard = paths(files); });
    }
    // Waits for the watch to notice, lets the quiet period pass, and waits
    // for the read.
    bool settle(RecentFiles& recent) {
        // A pending task is the watch's reaction to the change. Advancing 200 ms is taken as
        // covering the quiet period, so the task runs and starts the read.
        if (!waitUntil([&] { return scheduler.pendingCount() > 0; }))
            return false;
        scheduler.advance(200ms);
        return waitUntil([&] { return !recent.isReading(); });
    }

    QTemporaryDir folder;
    test::ManualScheduler scheduler;
    // The last list given to the listener, empty until the first delivery.
    QStringList heard;
};

TEST_F(RecentFilesWatchTest, FollowsAtomicReplacementsAndKeepsTheLastGoodList) {
    write(only("/one.txt"));
    auto recent = start();
    // The first read starts at construction and needs no advance of the scheduler.
    ASSERT_TRUE(waitUntil([&] { return !recent->isReading(); }));
    EXPECT_EQ(heard, QStringList({"/one.txt"}));

    write(only("/two.txt"));
    ASSERT_TRUE(settle(*recent));
    EXPECT_EQ(heard, QStringList({"/two.txt"}));

    write(only("/three.txt"));
    ASSERT_TRUE(settle(*recent));
    EXPECT_EQ(heard, QStringList({"/three.txt"}));

    write("<xbel><bookmark href=\"file:///broken");
    ASSERT_TRUE(settle(*recent));
    // The unparsable write leaves files() at the last list that parsed.
    EXPECT_EQ(paths(recent->files()), QStringList({"/three.txt"}));

    // Still watched after a file that did not parse.
    write(only("/four.txt"));
    ASSERT_TRUE(settle(*recent));
    EXPECT_EQ(paths(recent->files()), QStringList({"/four.txt"}));
}

TEST_F(RecentFilesWatchTest, AFileCreatedLaterIsRead) {
    auto recent = start();
    ASSERT_TRUE(waitUntil([&] { return !recent->isReading(); }));
    // A missing history reads as an empty list, and the watch still sees the file once it is
    // created.
    EXPECT_TRUE(recent->files().empty());
    write(only("/later.txt"));
    ASSERT_TRUE(settle(*recent));
    EXPECT_EQ(heard, QStringList({"/later.txt"}));
    // And then watched like any other.
    write(only("/again.txt"));
    ASSERT_TRUE(settle(*recent));
    EXPECT_EQ(heard, QStringList({"/again.txt"}));
}

TEST_F(RecentFilesWatchTest, TheSelectionRunsOffTheMainThread) {
    write(xbelDocument(
        {{"file:///a.txt", "2024-01-02T00:00:00Z"}, {"file:///b.txt", "2024-01-01T00:00:00Z"}}));
    // Kept so the callback can tell which thread runs it.
    QThread* main = QThread::currentThread();
    // Atomic because the worker writes it and the main thread reads it.
    std::atomic<bool> onWorker = false;
    RecentFiles recent(
        path(), scheduler,
        [main, &onWorker](std::vector<RecentFile> files) {
            onWorker = QThread::currentThread() != main;
            // The history is newest first, so dropping the back removes b.txt; files() then shows
            // that the callback's return is what is kept.
            files.pop_back();
            return files;
        },
        nullptr);
    ASSERT_TRUE(waitUntil([&] { return !recent.isReading(); }));
    EXPECT_TRUE(onWorker);
    EXPECT_EQ(paths(recent.files()), QStringList({"/a.txt"}));
}

// Recent files on a share that stopped answering: the others are picked,
// in the history's order, and the share's are left out once its lane is
// late; nothing waits for it.
TEST_F(RecentFilesWatchTest, AMountThatDoesNotAnswerHoldsOnlyItsOwnFiles) {
    PathLanes lanes(scheduler); // made first: gone after the share answers
    // A mount that stops answering, holding held.txt.
    test::StalledMount share(folder.filePath("share"), {"held.txt"});
    ASSERT_TRUE(share.isMounted()) << share.error().toStdString();
    const QString local = folder.filePath("local.txt");
    const QString older = folder.filePath("older.txt");
    // Both files are created so that the selection's existence check keeps them.
    for (const QString& file : {local, older}) {
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    write(xbelDocument({{"file://" + local, "2024-01-03T00:00:00Z"},
                        {"file://" + share.path() + "/held.txt", "2024-01-02T00:00:00Z"},
                        {"file://" + older, "2024-01-01T00:00:00Z"}}));
    RecentFiles recent(
        path(), scheduler,
        [](std::vector<RecentFile> files) {
            // QFile::exists on held.txt blocks on the stalled share, which is the call the lanes
            // must bound.
            std::erase_if(files, [](const RecentFile& file) { return !QFile::exists(file.path); });
            return files;
        },
        [this](const std::vector<RecentFile>& files) { heard = paths(files); },
        [&lanes]() -> PathLanes& { return lanes; });
    // The history and the files beside it are read before the share is late.
    ASSERT_TRUE(waitUntil([&] {
        // Nothing left running on the local lane and one call on the share's lane means the local
        // checks are done and held.txt's check is blocked.
        return PathLanesTestAccess::running(lanes, local) == 0 &&
               PathLanesTestAccess::running(lanes, share.path()) == 1;
    }));
    // The read is still waiting on the share's lane at this point.
    EXPECT_TRUE(recent.isReading());
    // Once the lane counts as late, its files are left out without waiting for the blocked call.
    scheduler.advance(PathLanes::defaultStuckAfter);
    ASSERT_TRUE(waitUntil([&] { return !recent.isReading(); }));
    // held.txt is gone, and the other two keep the history's order.
    EXPECT_EQ(heard, QStringList({local, older}));
}

} // namespace
} // namespace vellaro
