/*
 * Tests TrashEmptier and TrashFolders. The emptier must empty a trash full of awkward entries
 * without touching what lies outside it, look the folders up on a worker thread and report on the
 * calling thread, let quitting abandon a run stuck on a mount, and leave out a mount that does not
 * answer while naming it. The TrashFolders tests check which per-mount trash folders are accepted
 * and how the mount table is read, escapes included. TrashFixture builds a home trash under
 * data/Trash in a temporary root, with a sibling "outside" folder that the trash's symlinks point
 * to.
 */
#include "platform/systemactions/TrashEmptier.h"
#include "platform/systemactions/TrashFolders.h"
#include "support/StalledMount.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vellaro {
namespace {

// Parent folders are created first. The ASSERT, inside a void helper, only returns from the helper
// when the file cannot be opened.
void writeFile(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// chmod runs even if the folder already exists, so the given mode always applies, including 0 and
// the sticky 01777.
void makeFolder(const QString& path, mode_t mode = 0755) {
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Hidden and System are included so dot files and broken or special entries are listed too.
QStringList contents(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

// A trash holding every awkward kind of entry, beside files it must not touch.
class TrashFixture : public ::testing::Test {
protected:
    TrashFixture() {
        writeFile(outside("keep.txt"), "keep");
        writeFile(outside("dir/inner.txt"), "inner");
        writeFile(files("plain.txt"));
        writeFile(files("nested/deeper/still/file.txt"));
        // The file is written before its folders become read-only, since it could not be created
        // afterwards.
        writeFile(files("readonly/locked/file.txt"));
        makeFolder(files("readonly/locked"), 0500);
        makeFolder(files("readonly"), 0500);
        // Mode 0: the folder can be neither listed nor entered until its permissions are changed.
        makeFolder(files("unreadable"), 0);
        // Links to a file and a folder outside the trash; emptying has to remove the links and
        // keep their targets.
        QFile::link(outside("keep.txt"), files("link-to-file"));
        QFile::link(outside("dir"), files("link-to-folder"));
        writeFile(trash + "/info/plain.txt.trashinfo", "[Trash Info]\n");
        writeFile(trash + "/info/nested.trashinfo", "[Trash Info]\n");
        writeFile(trash + "/directorysizes", "16 1 nested\n");
    }

    QString outside(const QString& name) const { return root.filePath("outside/" + name); }
    QString files(const QString& name) const { return trash + "/files/" + name; }

    QTemporaryDir root;
    QString trash = root.filePath(QStringLiteral("data/Trash"));
};

void expectEmptied(const QString& trash, const QString& outsideFolder) {
    EXPECT_TRUE(contents(trash + "/files").isEmpty())
        << contents(trash + "/files").join(' ').toStdString();
    EXPECT_TRUE(contents(trash + "/info").isEmpty());
    EXPECT_FALSE(QFile::exists(trash + "/directorysizes"));
    // Symlink targets live on.
    QFile keep(outsideFolder + "/keep.txt");
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(keep.readAll(), "keep");
    EXPECT_TRUE(QFile::exists(outsideFolder + "/dir/inner.txt"));
}

TEST_F(TrashFixture, EmptiesEverythingInsideAndNothingOutside) {
    const TrashEmptier::Result result = TrashEmptier::emptyNow({trash});
    EXPECT_EQ(result.failed, 0);
    // plain, nested(3 folders + file), readonly(2 + file), unreadable, 2 links, 2 infos, sizes
    EXPECT_EQ(result.removed, 1 + 4 + 3 + 1 + 2 + 2 + 1);
    expectEmptied(trash, root.filePath("outside"));
}

// Finding the folders stats every mount point, which a stalled network
// mount can block: that happens on the worker too.
TEST_F(TrashFixture, EmptiesOnAWorkerAndReportsOnTheMainThread) {
    // Atomic because the locator writes it on the worker while this thread reads it afterwards.
    std::atomic<QThread*> lookedUpOn = nullptr;
    TrashEmptier emptier([this, &lookedUpOn] {
        lookedUpOn = QThread::currentThread();
        return QStringList{trash};
    });
    std::optional<TrashEmptier::Result> reported;
    QThread* reportedOn = nullptr;
    emptier.empty([&](TrashEmptier::Result result) {
        reported = result;
        reportedOn = QThread::currentThread();
    });
    // empty() has returned while the run is still going, so it does not block the caller.
    EXPECT_TRUE(emptier.isRunning());
    ASSERT_TRUE(test::waitUntil([&] { return reported.has_value(); }));
    EXPECT_FALSE(emptier.isRunning());
    EXPECT_NE(lookedUpOn.load(), nullptr);
    EXPECT_NE(lookedUpOn.load(), QThread::currentThread()) << "the folders were looked up here";
    EXPECT_EQ(reportedOn, QThread::currentThread());
    expectEmptied(trash, root.filePath("outside"));
}

// Quitting while the worker hangs on a stalled mount: quit goes on after a
// short bound and nothing is reported of the abandoned run.
TEST_F(TrashFixture, QuitLeavesAStalledWorkerBehind) {
    // The locator blocks on a shared future of this promise until set_value, standing for a mount
    // that does not answer.
    auto mountAnswers = std::make_shared<std::promise<void>>();
    TrashEmptier emptier(
        [folders = QStringList{trash}, stalled = mountAnswers->get_future().share()] {
            stalled.wait();
            return folders;
        });
    bool reported = false;
    emptier.empty([&](TrashEmptier::Result) { reported = true; });
    // abandon returns after at most about 20 ms with the worker still blocked, and the emptier
    // counts as no longer running.
    emptier.abandon(std::chrono::milliseconds(20));
    EXPECT_FALSE(emptier.isRunning());
    // Unblocks the abandoned worker; no report from it appears in the rest of the test.
    mountAnswers->set_value();
    // A new run is not held up by the abandoned one.
    std::optional<TrashEmptier::Result> next;
    TrashEmptier other([folders = QStringList{trash}] { return folders; });
    other.empty([&](TrashEmptier::Result result) { next = result; });
    ASSERT_TRUE(test::waitUntil([&] { return next.has_value(); }));
    EXPECT_FALSE(reported);
    expectEmptied(trash, root.filePath("outside"));
}

// A network share that stopped answering holds neither the rest of the
// trash nor the report, which names it.
TEST_F(TrashFixture, AStalledMountIsLeftOutAndNamed) {
    const QString usb = root.filePath("usb");
    // A mount's per-user trash is named ".Trash-" followed by the numeric user id.
    const QString usbTrash = usb + "/.Trash-" + QString::number(::getuid());
    for (int i = 0; i < 100; ++i)
        writeFile(usbTrash + QStringLiteral("/files/photo-%1.jpg").arg(i));
    test::StalledMount share(root.filePath("share"));
    ASSERT_TRUE(share.isMounted()) << share.error().toStdString();
    const QStringList mounts = {share.path(), usb};
    const auto locate = [&] {
        // Mounts that do not answer within 300 ms are listed as unreachable, not searched.
        return TrashFolders::locateWithin(root.filePath("data"), ::getuid(), mounts,
                                          std::chrono::milliseconds(300));
    };
    const TrashFolders::Located located = locate();
    // The home trash comes first, then the reachable mounts' trashes; the 100 files under usb must
    // be emptied too.
    EXPECT_EQ(located.folders, QStringList({trash, usbTrash}));
    EXPECT_EQ(located.unreachable, QStringList{share.path()});

    TrashEmptier emptier(locate);
    std::optional<TrashEmptier::Result> reported;
    emptier.empty([&](TrashEmptier::Result result) { reported = result; });
    ASSERT_TRUE(test::waitUntil([&] { return reported.has_value(); }));
    EXPECT_EQ(reported->unreachable, QStringList{share.path()});
    EXPECT_EQ(reported->failed, 0);
    expectEmptied(trash, root.filePath("outside"));
    EXPECT_TRUE(contents(usbTrash + "/files").isEmpty());
}

// The expected result accepts the home trash, a sticky .Trash owning a folder named after the
// user, and a user's own .Trash-uid. It rejects .Trash without the sticky bit, trash folders
// reached through symlinks, and mounts with no trash or that do not exist.
TEST(TrashFoldersTest, OnlyTrustedFoldersOfEachMountCount) {
    QTemporaryDir root;
    const uint uid = ::getuid();
    const QString user = QString::number(uid);
    const auto path = [&](const QString& name) { return root.filePath(name); };
    makeFolder(path("data/Trash"));
    makeFolder(path("sticky/.Trash"), 01777);
    makeFolder(path("sticky/.Trash/" + user));
    makeFolder(path("plain/.Trash"), 0777);
    makeFolder(path("plain/.Trash/" + user));
    makeFolder(path("elsewhere/.Trash"), 01777);
    makeFolder(path("elsewhere/.Trash/" + user));
    makeFolder(path("linked"));
    QFile::link(path("elsewhere/.Trash"), path("linked/.Trash"));
    makeFolder(path("own/.Trash-" + user));
    makeFolder(path("ownlinked"));
    QFile::link(path("own/.Trash-" + user), path("ownlinked/.Trash-" + user));
    makeFolder(path("empty"));

    const QStringList found =
        TrashFolders::locate(path("data"), uid,
                             {path("sticky"), path("plain"), path("linked"), path("own"),
                              path("ownlinked"), path("empty"), path("missing")});
    EXPECT_EQ(found, (QStringList{path("data/Trash"), path("sticky/.Trash/" + user),
                                  path("own/.Trash-" + user)}));
    // No home trash yet: only the mounts'.
    EXPECT_EQ(TrashFolders::locate(path("nothing"), uid, {path("own")}),
              QStringList{path("own/.Trash-" + user)});
}

TEST(TrashFoldersTest, ReadsTheMountTable) {
    QTemporaryDir root;
    // Mount points in the table escape characters as octal: \040 is a space and \134 a backslash.
    // The "garbage" line has too few fields and yields nothing.
    writeFile(root.filePath("mounts"), "/dev/sda1 / ext4 rw 0 0\n"
                                       "proc /proc proc rw 0 0\n"
                                       "/dev/sdb1 /media/My\\040Disk vfat rw 0 0\n"
                                       "/dev/sdc1 /mnt/back\\134slash ext4 rw 0 0\n"
                                       "garbage\n");
    EXPECT_EQ(TrashFolders::mountPoints(root.filePath("mounts")),
              (QStringList{"/", "/proc", "/media/My Disk", "/mnt/back\\slash"}));
    // A mount table that cannot be read gives an empty list.
    EXPECT_TRUE(TrashFolders::mountPoints(root.filePath("absent")).isEmpty());
}

} // namespace
} // namespace vellaro
