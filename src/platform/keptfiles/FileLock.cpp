#include "platform/keptfiles/FileLock.h"

#include "core/FileDescriptor.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace vellaro {

namespace {

Q_LOGGING_CATEGORY(lcFileLock, "vellaro.persistence")

// Said once a path: every save of the file would say it again.
void sayUnlockable(const QString& path, const char* why) {
    static std::mutex mutex;
    static QSet<QString> told;
    {
        const std::lock_guard guard(mutex);
        if (told.contains(path))
            return;
        told.insert(path);
    }
    qCWarning(lcFileLock).noquote()
        << QStringLiteral("%1 cannot serve as a lock (%2): saves go ahead without taking turns "
                          "with other copies")
               .arg(path, QLatin1String(why));
}

// The lock file, opened only once it is known to be a regular file: a new
// one of ours, or one already there looked at through a path descriptor
// (which opens nothing: a device or a FIFO planted at the name is never
// opened, so no driver runs and nothing blocks) and reopened through it.
int openLockFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    constexpr int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    const int created = ::open(name.constData(), flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (created >= 0 || errno != EEXIST)
        return created;
    const FileDescriptor there(::open(name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!there.isValid() || ::fstat(there.get(), &status) != 0)
        return -1;
    if (!S_ISREG(status.st_mode)) {
        sayUnlockable(path, S_ISLNK(status.st_mode) ? "a link" : "not a regular file");
        return -1;
    }
    const QByteArray reopened = "/proc/self/fd/" + QByteArray::number(there.get());
    const int fd = ::open(reopened.constData(), flags);
    // Without /proc, by name: O_NONBLOCK keeps a FIFO swapped in meanwhile
    // from holding us, and lock() checks what was opened.
    return fd >= 0 || errno != ENOENT ? fd : ::open(name.constData(), flags | O_NOFOLLOW);
}

} // namespace

std::optional<FileLock> FileLock::take(const QString& path, std::chrono::milliseconds patience) {
    return lock(openLockFile(path), S_IFREG, patience);
}

std::optional<FileLock> FileLock::take(const QString& path, std::chrono::milliseconds patience,
                                       bool* heldElsewhere) {
    return lock(openLockFile(path), S_IFREG, patience, heldElsewhere);
}

std::optional<FileLock> FileLock::takeFolder(const QString& path,
                                             std::chrono::milliseconds patience) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return lock(fd, S_IFDIR, patience);
}

std::optional<FileLock> FileLock::lock(int fd, mode_t kind, std::chrono::milliseconds patience,
                                       bool* heldElsewhere) {
    if (heldElsewhere)
        *heldElsewhere = false;
    if (fd < 0)
        return std::nullopt;
    FileLock lock(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || (status.st_mode & S_IFMT) != kind)
        return std::nullopt;
    // Short steps: a holder keeps it for one read and write, and a stopped
    // holder must not stop us for longer than `patience`.
    constexpr std::chrono::milliseconds step{10};
    for (std::chrono::milliseconds waited{0};; waited += step) {
        if (lockNow(fd))
            return lock;
        // A file system that cannot lock at all (some network mounts) has
        // nothing to take turns through: the work goes ahead as before.
        if (errno != EWOULDBLOCK)
            return lock;
        if (waited >= patience) {
            if (heldElsewhere)
                *heldElsewhere = true;
            return std::nullopt;
        }
        std::this_thread::sleep_for(step);
    }
}

bool FileLock::lockNow(int fd) {
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace vellaro
