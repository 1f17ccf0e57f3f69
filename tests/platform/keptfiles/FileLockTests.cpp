// The lock file: whatever stands at its name that is not a regular file of
// ours is never opened (a device's driver would run, a FIFO could block), the
// lock is refused, and the log says so once.
#include "model/LogCapture.h"
#include "platform/keptfiles/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace vellaro {
namespace {

// Binding creates the socket's entry in the file system, and it stays after the descriptor closes.
bool plantSocket(const QByteArray& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zero-initialised, so the copied path stays NUL-terminated; hence the size check below
    // requires room for that byte.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= int(sizeof(address.sun_path)))
        return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

TEST(FileLockTest, ANameHoldingAnythingButARegularFileIsNeverOpenedAndSaidOnce) {
    // name labels the trace, and plant creates its thing at the lock path, reporting success.
    struct Case {
        const char* name;
        std::function<bool(const QByteArray& path, const QString& folder)> plant;
    };
    const Case cases[] = {
        {"a folder", [](const QByteArray& p, const QString&) { return ::mkdir(p, 0700) == 0; }},
        {"a FIFO", [](const QByteArray& p, const QString&) { return ::mkfifo(p, 0600) == 0; }},
        {"a character device",
         [](const QByteArray& p, const QString&) {
             return ::mknod(p, S_IFCHR | 0600, makedev(1, 3)) == 0; // /dev/null's numbers
         }},
        {"a socket", [](const QByteArray& p, const QString&) { return plantSocket(p); }},
        {"a link to a file of ours",
         [](const QByteArray& p, const QString& folder) {
             // The link's target is a regular file of ours, yet the lock name itself is a link and
             // must still be refused.
             QFile target(folder + QStringLiteral("/target"));
             return target.open(QIODevice::WriteOnly) &&
                    ::symlink(QFile::encodeName(target.fileName()), p) == 0;
         }},
        {"a dangling link",
         [](const QByteArray& p, const QString& folder) {
             return ::symlink(QFile::encodeName(folder + QStringLiteral("/nowhere")), p) == 0;
         }},
    };
    // A fresh folder per case, so each planted entry stands alone at the lock path.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("settings.json.vellaro-lock"));
        const QByteArray name = QFile::encodeName(path);
        if (!c.plant(name, folder.path())) {
            // mknod needs a privilege some containers take away.
            std::printf("[ SKIPPED  ] %s: cannot be planted here\n", c.name);
            continue;
        }
        // lstat, not stat, so a link is examined itself rather than what it points to.
        struct stat before {};
        ASSERT_EQ(::lstat(name, &before), 0);

        test::LogCapture log("vellaro.persistence");
        // Two attempts on the same path: both are refused, but the log message appears only once.
        EXPECT_FALSE(FileLock::take(path).has_value());
        EXPECT_FALSE(FileLock::take(path).has_value());
        EXPECT_EQ(log.count(QStringLiteral("cannot serve as a lock")), 1) << "said once a path";

        struct stat after {};
        ASSERT_EQ(::lstat(name, &after), 0);
        // The same inode before and after shows the entry was neither replaced nor removed.
        EXPECT_EQ(after.st_ino, before.st_ino) << "left where it stood";
    }
}

TEST(FileLockTest, ARegularFileOrANewOneIsLockedOnceAtATime) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("defaults.ini.vellaro-lock"));
    {
        // The lock file does not exist yet, so take creates it.
        std::optional<FileLock> first = FileLock::take(path);
        ASSERT_TRUE(first.has_value()) << "made when missing";
        // The created file is not readable by group or others.
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
        EXPECT_FALSE(FileLock::take(path).has_value()) << "held: a second taker waits in vain";
    }
    // Leaving the block releases the first lock, and an existing lock file can then be taken
    // again.
    EXPECT_TRUE(FileLock::take(path).has_value()) << "an existing file, let go";
}

} // namespace
} // namespace vellaro
