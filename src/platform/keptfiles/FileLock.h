#pragma once

#include <QString>

#include <chrono>
#include <optional>

#include <sys/types.h>

namespace vellaro {

// An exclusive flock on a lock file of ours, held while the object lives.
// Copies of the program sharing one home (another display, another PID
// namespace, another host on the same file system) take it around what
// must not interleave; the system lets it go when its holder dies, so a
// killed copy leaves no lock behind.
class FileLock {
public:
    // Opens `path` (created 0600 when missing; never through a link, and
    // nothing but a regular file is ever opened) and locks it, trying again
    // for up to `patience` while another holder has it. Empty when the file
    // cannot be used (said once in the log) or the other holder kept it.
    // Where the file system cannot lock at all, it is granted without
    // holding anything.
    static std::optional<FileLock> take(const QString& path,
                                        std::chrono::milliseconds patience = {});
    // The same, telling apart why it is empty: `heldElsewhere` is set when
    // another holder kept it (worth trying again later), cleared when the
    // file cannot serve as a lock at all.
    static std::optional<FileLock> take(const QString& path, std::chrono::milliseconds patience,
                                        bool* heldElsewhere);
    // The same on a folder of ours (not through a link), which leaves no
    // file behind in it.
    static std::optional<FileLock> takeFolder(const QString& path,
                                              std::chrono::milliseconds patience = {});
    // Whether an open descriptor of a file can be locked at once; it stays
    // locked until `fd` closes.
    static bool lockNow(int fd);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : fd_(fd) {}
    static std::optional<FileLock> lock(int fd, mode_t kind, std::chrono::milliseconds patience,
                                        bool* heldElsewhere = nullptr);
    int fd_ = -1;
};

} // namespace vellaro
