#include "platform/keptfiles/OwnedFile.h"

#include "core/FileDescriptor.h"
#include "platform/keptfiles/FileErrorText.h"
#include "platform/keptfiles/FileLock.h"
#include "platform/keptfiles/OwnedFileWriter.h"
#include "platform/keptfiles/SetAsideNotice.h"
#include "platform/keptfiles/TemporaryName.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace vellaro {

namespace {

Q_LOGGING_CATEGORY(lcOwnedFile, "vellaro.persistence")

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

QString systemError(int code) {
    return FileErrorText::system(code);
}

// Reads at most `limit` + 1 bytes, so a file that grew past the limit after
// the size check is still noticed.
bool readBounded(int fd, qint64 limit, QByteArray& data, QString& error) {
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            error = systemError(errno);
            return false;
        }
        if (count == 0)
            return true;
        data.append(buffer, count);
        if (data.size() > limit) {
            error = FileErrorText::tooLarge(limit);
            return false;
        }
    }
}

// The regular file `handle` (an O_PATH handle) stands for, opened for
// reading through that same handle, so nothing can be swapped in between.
int reopenRegular(const FileDescriptor& handle, qint64 limit, QString& error) {
    struct stat info {};
    if (::fstat(handle.get(), &info) != 0) {
        error = systemError(errno);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        error = FileErrorText::notRegular();
        return -1;
    }
    if (info.st_size > limit) {
        error = FileErrorText::tooLarge(limit);
        return -1;
    }
    const QByteArray reopen = "/proc/self/fd/" + QByteArray::number(handle.get());
    const int fd = ::open(reopen.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        error = systemError(errno);
    return fd;
}

// The regular file at `path` itself, never through a link; -1 with why not.
int openOwnRegular(const QString& path, QString& error, bool& missing) {
    const FileDescriptor handle(
        ::open(QFile::encodeName(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!handle.isValid()) {
        missing = errno == ENOENT;
        error = systemError(errno);
        return -1;
    }
    return reopenRegular(handle, std::numeric_limits<qint64>::max(), error);
}

bool syncOne(const QString& path, QString* error) {
    const FileDescriptor file(::open(QFile::encodeName(path).constData(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.isValid() || ::fsync(file.get()) != 0) {
        setError(error, path + QStringLiteral(": ") + systemError(errno));
        return false;
    }
    return true;
}

// Opened to ask its lock, never through a link nor waiting on a pipe.
int openToLock(const QByteArray& path) {
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // Some network file systems lock only what is open for writing.
    const int fd = ::open(path.constData(), O_RDWR | flags);
    return fd >= 0 || errno != EACCES ? fd : ::open(path.constData(), O_RDONLY | flags);
}

// The temporaries in `folder` of `fileName` (of any file when empty) whose
// writer is gone: removed only while this process holds their lock, so
// never while a writer (in any PID namespace or on any host) holds it.
// Links and anything but regular files are left alone.
QStringList removeAbandoned(const QString& path, const QString& fileName) {
    const QDir folder(path);
    QStringList removed;
    const QStringList names = folder.entryList(
        {fileName.isEmpty() ? QStringLiteral("*") : fileName + QStringLiteral(".*")},
        QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!TemporaryName::mayBeAbandoned(fileName, name))
            continue;
        const QString stale = folder.filePath(name);
        const QByteArray encoded = QFile::encodeName(stale);
        const FileDescriptor file(openToLock(encoded));
        struct stat entry {};
        if (!file.isValid() || ::fstat(file.get(), &entry) != 0 || !S_ISREG(entry.st_mode) ||
            !FileLock::lockNow(file.get()))
            continue;
        if (::unlink(encoded.constData()) == 0) {
            qCInfo(lcOwnedFile).noquote() << "Removed what an unfinished save left:" << stale;
            removed << stale;
        } else {
            qCWarning(lcOwnedFile).noquote() << "Cannot remove what an unfinished save left,"
                                             << stale + QStringLiteral(":") << systemError(errno);
        }
    }
    return removed;
}

} // namespace

OwnedFile::ReadResult OwnedFile::read(const QString& path, qint64 limit) {
    const QByteArray name = QFile::encodeName(path);
    // A handle that opens nothing: a device is never opened (some act on
    // it), a FIFO never waited on. Only a regular file is opened for reading,
    // through that same handle, so nothing can be swapped in between.
    const FileDescriptor handle(::open(name.constData(), O_PATH | O_CLOEXEC));
    if (!handle.isValid()) {
        const int code = errno;
        struct stat link {};
        if ((code == ENOENT || code == ELOOP) && ::lstat(name.constData(), &link) == 0 &&
            S_ISLNK(link.st_mode))
            return {ReadStatus::unreadable, {}, FileErrorText::brokenLink(code)};
        if (code == ENOENT)
            return {ReadStatus::missing, {}, QStringLiteral("the file does not exist")};
        return {ReadStatus::unreadable, {}, systemError(code)};
    }
    QString error;
    const FileDescriptor file(reopenRegular(handle, limit, error));
    if (!file.isValid())
        return {ReadStatus::unreadable, {}, error};
    QByteArray data;
    if (!readBounded(file.get(), limit, data, error))
        return {ReadStatus::unreadable, {}, error};
    return {ReadStatus::ok, data, {}};
}

FileDescriptor OwnedFile::openOwn(const QString& path, QString* error) {
    QString why;
    bool missing = false;
    const int fd = openOwnRegular(path, why, missing);
    setError(error, why);
    return FileDescriptor(fd);
}

OwnedFile::ReadResult OwnedFile::readOwnTail(const QString& path, qint64 count) {
    QString error;
    bool missing = false;
    const FileDescriptor file(openOwnRegular(path, error, missing));
    if (!file.isValid())
        return {missing ? ReadStatus::missing : ReadStatus::unreadable, {}, error};
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return {ReadStatus::unreadable, {}, systemError(errno)};
    const qint64 size = std::min<qint64>(info.st_size, count);
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 done = 0; done < size;) {
        const ssize_t got = ::pread(file.get(), data.data() + done, size_t(size - done),
                                    info.st_size - size + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) // shortened meanwhile, or failed
            return {ReadStatus::unreadable,
                    {},
                    got < 0 ? systemError(errno) : QStringLiteral("the file shrank while read")};
        done += got;
    }
    return {ReadStatus::ok, data, {}};
}

bool OwnedFile::write(const QString& path, const QByteArray& data, qint64 limit, QString* error) {
    if (data.size() > limit) {
        setError(error, FileErrorText::wouldBeTooLarge(limit));
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        setError(error,
                 QStringLiteral("cannot create the folder %1: %2").arg(folder, systemError(errno)));
        return false;
    }
    OwnedFileWriter file(path, limit);
    if (file.isOpen() && file.write(data) && file.replace())
        return true;
    setError(error, file.errorString());
    return false;
}

bool OwnedFile::exists(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

QString OwnedFile::moveAside(const QString& path, QString* error) {
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = path + QStringLiteral(".rejected-") + stamp;
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1;; ++n) {
        const QString target = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        // Never over a copy kept earlier; a link is moved, not what it names.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(target).constData(),
                        RENAME_NOREPLACE) == 0) {
            SetAsideNotice::tell(path, target);
            return target;
        }
        if (errno != EEXIST) {
            setError(error, systemError(errno));
            return {};
        }
    }
}

QStringList OwnedFile::removeStaleTemporaries(const QString& path) {
    const QFileInfo info(path);
    QStringList removed = removeAbandoned(info.absolutePath(), info.fileName());
    // Through a link the writer saves beside the file it names, so its
    // leftovers lie there: only those named after that file.
    if (info.isSymLink()) {
        const QFileInfo target(info.canonicalFilePath());
        if (target.isFile())
            removed << removeAbandoned(target.absolutePath(), target.fileName());
    }
    return removed;
}

QStringList OwnedFile::removeStaleTemporariesIn(const QString& folder) {
    return removeAbandoned(folder, QString());
}

bool OwnedFile::syncTree(const QString& path, QString* error) {
    const QFileInfo top(path);
    if (top.isDir() && !top.isSymLink()) {
        QDirIterator entries(path, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QFileInfo entry(entries.next());
            if (!entry.isSymLink() && !syncOne(entry.filePath(), error))
                return false;
        }
    }
    return syncOne(path, error) && syncFolder(top.absolutePath(), error);
}

bool OwnedFile::syncFolder(const QString& folder, QString* error) {
    return syncOne(folder, error);
}

} // namespace vellaro
