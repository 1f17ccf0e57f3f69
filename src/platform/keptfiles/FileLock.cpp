#include "platform/keptfiles/FileLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace vellaro {

std::optional<FileLock> FileLock::take(const QString& path, std::chrono::milliseconds patience) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    return lock(fd, S_IFREG, patience);
}

std::optional<FileLock> FileLock::takeFolder(const QString& path,
                                             std::chrono::milliseconds patience) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return lock(fd, S_IFDIR, patience);
}

std::optional<FileLock> FileLock::lock(int fd, mode_t kind, std::chrono::milliseconds patience) {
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
        if (waited >= patience)
            return std::nullopt;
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
