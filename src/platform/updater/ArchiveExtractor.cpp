/*
 * Unpacks a .tar.xz into a new folder in two reads of the file. The first read, survey(), runs
 * every header through a fresh ArchiveEntryRules and adds up the file sizes, so the limit and the
 * free space are checked before anything is written. The second read, unpack() with Extraction,
 * admits each entry again through another rules instance and creates folders, files and links,
 * holding the bytes written to that total. compare() reads the archive a third time against an
 * existing folder, and checkEntries() runs the survey over bytes in memory.
 */
#include "platform/updater/ArchiveExtractor.h"

#include "platform/keptfiles/FileErrorText.h"
#include "platform/keptfiles/OwnedFile.h"
#include "platform/updater/ArchiveEntryRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vellaro {

namespace {

struct ArchiveFree {
    void operator()(archive* handle) const { archive_read_free(handle); }
};

using Handle = std::unique_ptr<archive, ArchiveFree>;

// Only the xz filter and the tar format are enabled, so any other archive fails when it is opened
// or at its first header.
Handle reader() {
    Handle handle(archive_read_new());
    archive_read_support_filter_xz(handle.get());
    archive_read_support_format_tar(handle.get());
    return handle;
}

QString damaged(archive* handle) {
    return QStringLiteral("The update is damaged: %1")
        .arg(QString::fromUtf8(archive_error_string(handle)));
}

// The archive read from a file of ours: the file is opened as every staged
// file is, and outlives the reader.
struct Opened {
    // The file is declared before the handle, so it is destroyed after the handle and its
    // descriptor stays open while the reader is freed.
    std::unique_ptr<FileDescriptor> file;
    Handle handle;
    qint64 size = 0;
    QString error;
};

Opened open(const QString& archivePath) {
    Opened opened;
    QString error;
    opened.file.reset(new FileDescriptor(OwnedFile::openOwn(archivePath, &error)));
    struct stat status {};
    // The message from openOwn is preferred; when it is empty, errno from the failed open or fstat
    // is described instead.
    if (!opened.file->isValid() || ::fstat(opened.file->get(), &status) != 0) {
        opened.error = QStringLiteral("The update could not be opened: %1")
                           .arg(error.isEmpty() ? FileErrorText::system(errno) : error);
        return opened;
    }
    // The size is used only to scale progress.
    opened.size = status.st_size;
    opened.handle = reader();
    // The reader pulls the file in 64 KiB reads.
    if (archive_read_open_fd(opened.handle.get(), opened.file->get(), 64 * 1024) != ARCHIVE_OK)
        opened.error = QStringLiteral("The update could not be opened: %1")
                           .arg(QString::fromUtf8(archive_error_string(opened.handle.get())));
    return opened;
}

// Falls back to the raw name when libarchive has no UTF-8 form of it.
QString text(const char* utf8, const char* raw) {
    return QString::fromUtf8(utf8 ? utf8 : raw);
}

ArchiveEntryRules::Entry describe(archive_entry* entry) {
    ArchiveEntryRules::Entry described;
    described.path = text(archive_entry_pathname_utf8(entry), archive_entry_pathname(entry));
    switch (archive_entry_filetype(entry)) {
    case AE_IFDIR:
        described.type = ArchiveEntryRules::Type::folder;
        break;
    case AE_IFREG:
        described.type = ArchiveEntryRules::Type::file;
        break;
    case AE_IFLNK:
        described.type = ArchiveEntryRules::Type::link;
        described.linkTarget =
            text(archive_entry_symlink_utf8(entry), archive_entry_symlink(entry));
        break;
    default:
        described.type = ArchiveEntryRules::Type::other;
    }
    // Set independently of the file type, so the rules refuse a hard link even when its entry
    // claims to be a regular file.
    described.hardLink = archive_entry_hardlink(entry) != nullptr;
    return described;
}

// Calls `visit` for each entry in archive order; stops at the first error.
QString eachEntry(archive* handle, const std::function<QString(archive_entry*)>& visit) {
    archive_entry* entry = nullptr;
    for (;;) {
        // Any status other than ARCHIVE_OK or ARCHIVE_EOF, warnings included, counts as damage.
        const int status = archive_read_next_header(handle, &entry);
        if (status == ARCHIVE_EOF)
            return {};
        if (status != ARCHIVE_OK)
            return damaged(handle);
        if (QString error = visit(entry); !error.isEmpty())
            return error;
    }
}

// Calls `visit` for each block of the current entry's data; stops at the first error.
QString
eachBlock(archive* handle,
          const std::function<QString(const void* block, size_t size, la_int64_t offset)>& visit) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        // Blocks carry their own offset into the entry, so gaps between them are possible and
        // callers must place each block by its offset.
        const int status = archive_read_data_block(handle, &block, &size, &offset);
        if (status == ARCHIVE_EOF)
            return {};
        if (status != ARCHIVE_OK)
            return damaged(handle);
        if (QString error = visit(block, size, offset); !error.isEmpty())
            return error;
    }
}

// Every header checked against the rules and the sizes they announce added
// up, without writing anything; stops as soon as the sum passes the limit.
QString survey(archive* handle, qint64* total) {
    ArchiveEntryRules rules;
    *total = 0;
    return eachEntry(handle, [&](archive_entry* entry) {
        QString path;
        if (QString error = rules.admit(describe(entry), &path); !error.isEmpty())
            return error;
        if (archive_entry_filetype(entry) == AE_IFREG) {
            const la_int64_t size = archive_entry_size(entry);
            // Compared as size against the room left, so adding never overflows: with the total at
            // 10 bytes under the limit, a 20-byte file is refused. A negative size is refused as
            // well.
            if (size < 0 || size > ArchiveExtractor::maximumUnpackedBytes - *total)
                return QStringLiteral("The update unpacks to more than 2 GB.");
            *total += size;
        }
        return QString();
    });
}

// One instance lasts for a whole unpack: its rules see the entries in order, and unpacked_ counts
// bytes across all files.
class Extraction {
public:
    // `announced`: the bytes the archive's headers promise, which no write passes.
    Extraction(const QString& destination, qint64 announced)
        : root_(destination), announced_(announced) {}

    QString entry(archive* handle, archive_entry* entry) {
        const ArchiveEntryRules::Entry described = describe(entry);
        QString path;
        if (const QString error = rules_.admit(described, &path); !error.isEmpty())
            return error;
        if (path == u".")
            return {};
        // Built from the admitted relative path, never from the name the archive gives.
        const QString full = root_ + QLatin1Char('/') + path;
        switch (described.type) {
        case ArchiveEntryRules::Type::folder:
            // A link already standing at this path would be followed by mkpath, so it is refused.
            if (QFileInfo(full).isSymLink() || !QDir().mkpath(full))
                return QStringLiteral("The update could not create %1.").arg(described.path);
            return {};
        case ArchiveEntryRules::Type::file:
            return file(handle, entry, path, full);
        case ArchiveEntryRules::Type::link:
            // symlink fails when anything already exists at the path. The target text is written
            // exactly as the rules checked it.
            if (!QDir().mkpath(QFileInfo(full).path()) ||
                ::symlink(QFile::encodeName(described.linkTarget).constData(),
                          QFile::encodeName(full).constData()) != 0)
                return QStringLiteral("The update could not create %1.").arg(path);
            return {};
        case ArchiveEntryRules::Type::other:
            break;
        }
        return QStringLiteral("The update contains a special file (%1).").arg(described.path);
    }

private:
    QString file(archive* handle, archive_entry* entry, const QString& path, const QString& full) {
        if (!QDir().mkpath(QFileInfo(full).path()))
            return QStringLiteral("The update could not create %1.").arg(path);
        // The mask drops setuid, setgid and sticky bits and any group or other write bit: 04775
        // becomes 0755. Owner write is added only while the file is open, and fchmod later sets
        // the masked mode without the umask.
        const mode_t mode = archive_entry_perm(entry) & 0755;
        // O_EXCL with O_NOFOLLOW fails when anything, including a link, is already at the path, so
        // a repeated entry or a link in place cannot be written through.
        const int fd = ::open(QFile::encodeName(full).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode | 0600);
        if (fd < 0)
            return QStringLiteral("The update could not write %1.").arg(path);
        const la_int64_t entrySize = archive_entry_size(entry);
        QString error = eachBlock(handle, [&](const void* block, size_t size, la_int64_t offset) {
            // Both the running total over all files and this entry's own size cap what is written.
            unpacked_ += qint64(size);
            if (unpacked_ > announced_ || offset + la_int64_t(size) > entrySize)
                return QStringLiteral("The update is damaged: %1 is larger than announced.")
                    .arg(path);
            // A short write counts as failure. ENOSPC and EDQUOT are reported as missing space,
            // sized by the announced total.
            if (::pwrite(fd, block, size, off_t(offset)) != ssize_t(size))
                return errno == ENOSPC || errno == EDQUOT
                           ? FreeSpace::notEnough(announced_)
                           : QStringLiteral("The update could not write %1.").arg(path);
            return QString();
        });
        // The mode is set and the descriptor closed even after a failed write, but their own
        // failures are reported only when nothing failed before.
        if (::fchmod(fd, mode) != 0 && error.isEmpty())
            error = QStringLiteral("The update could not write %1.").arg(path);
        // Synced with the whole folder before it takes its name.
        if (::close(fd) != 0 && error.isEmpty())
            error = QStringLiteral("The update could not write %1.").arg(path);
        return error;
    }

    QString root_;
    ArchiveEntryRules rules_;
    qint64 announced_;
    qint64 unpacked_ = 0;
};

QString announcedSize(const QString& archivePath, qint64* total) {
    Opened opened = open(archivePath);
    if (!opened.error.isEmpty())
        return opened.error;
    return survey(opened.handle.get(), total);
}

QString unpack(const QString& archivePath, const QString& destination, qint64 announced,
               const std::function<void(double)>& progress) {
    Opened opened = open(archivePath);
    if (!opened.error.isEmpty())
        return opened.error;
    archive* handle = opened.handle.get();
    // The file size is at least 1 so that progress never divides by zero.
    const double size = double(std::max<qint64>(1, opened.size));
    Extraction extraction(destination, announced);
    const QString error = eachEntry(handle, [&](archive_entry* entry) {
        QString refused = extraction.entry(handle, entry);
        if (refused.isEmpty() && progress)
            progress(std::min(1.0, double(archive_filter_bytes(handle, -1)) / size));
        return refused;
    });
    if (!error.isEmpty())
        return error;
    // An archive that unpacks cleanly but has no executable bin/vellaro still fails, and extract()
    // then removes the folder.
    const QFileInfo binary(destination + QStringLiteral("/bin/vellaro"));
    if (!binary.isFile() || !binary.isExecutable())
        return QStringLiteral("The update has no bin/vellaro to start.");
    if (progress)
        progress(1.0);
    return {};
}

// Whether the file at `fd` holds exactly the entry's data.
bool sameContent(archive* handle, int fd) {
    // The buffer is resized for each block and filled with pread at that block's offset. Any short
    // read or difference stops the walk with a non-empty result. matches() has already compared
    // the sizes.
    QByteArray onDisk;
    return eachBlock(handle,
                     [&](const void* block, size_t size, la_int64_t offset) {
                         onDisk.resize(qsizetype(size));
                         const bool same =
                             ::pread(fd, onDisk.data(), size, off_t(offset)) == ssize_t(size) &&
                             std::memcmp(onDisk.constData(), block, size) == 0;
                         return same ? QString() : QStringLiteral("differs");
                     })
        .isEmpty();
}

// Whether what is at `full` is what the entry unpacks to.
bool matches(archive* handle, archive_entry* entry, const ArchiveEntryRules::Entry& described,
             const QString& full) {
    const QByteArray name = QFile::encodeName(full);
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0)
        return false;
    switch (described.type) {
    case ArchiveEntryRules::Type::folder:
        return S_ISDIR(status.st_mode);
    case ArchiveEntryRules::Type::link: {
        char target[4096];
        // readlink does not add a terminator. A result filling the whole buffer may be cut short,
        // so it is treated as a mismatch.
        const ssize_t length = ::readlink(name.constData(), target, sizeof target);
        return S_ISLNK(status.st_mode) && length >= 0 && size_t(length) < sizeof target &&
               QFile::decodeName(QByteArray(target, qsizetype(length))) == described.linkTarget;
    }
    case ArchiveEntryRules::Type::file:
        break;
    case ArchiveEntryRules::Type::other:
        return false;
    }
    // The entry's permissions are masked as extract() masks them, so a file it unpacked compares
    // equal. On disk, special bits are kept in the comparison, so a setuid file differs.
    if (!S_ISREG(status.st_mode) || status.st_size != archive_entry_size(entry) ||
        (status.st_mode & 07777) != (archive_entry_perm(entry) & 0755))
        return false;
    const FileDescriptor file = OwnedFile::openOwn(full);
    return file.isValid() && sameContent(handle, file.get());
}

} // namespace

QString ArchiveExtractor::extract(const QString& archivePath, const QString& destination,
                                  const std::function<void(double)>& progress,
                                  const FreeSpace::Probe& freeSpace) {
    // exists() follows links, so isSymLink() is needed to catch a link to nothing.
    if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink())
        return QStringLiteral("The update could not be unpacked into %1.").arg(destination);
    qint64 announced = 0;
    // The survey read writes nothing; it only yields the announced total or the first refusal.
    if (const QString error = announcedSize(archivePath, &announced); !error.isEmpty())
        return error;
    const QString parent = QFileInfo(destination).absolutePath();
    // Free space is measured on the parent, because the destination does not exist yet.
    if (announced > (freeSpace ? freeSpace(parent) : FreeSpace::of(parent)))
        return FreeSpace::notEnough(announced);
    // mkdir rather than mkpath: the parent must already exist, and a folder that appeared since
    // the check makes this fail.
    if (!QDir().mkdir(destination))
        return QStringLiteral("The update could not be unpacked into %1.").arg(destination);
    const QString error = unpack(archivePath, destination, announced, progress);
    // Only unpack() can leave files behind; every earlier return happens before the folder is
    // created.
    if (!error.isEmpty())
        QDir(destination).removeRecursively();
    return error;
}

QString ArchiveExtractor::checkEntries(QByteArrayView archiveBytes) {
    Handle handle = reader();
    if (archive_read_open_memory(handle.get(), archiveBytes.data(), size_t(archiveBytes.size())) !=
        ARCHIVE_OK)
        return damaged(handle.get());
    qint64 total = 0;
    return survey(handle.get(), &total);
}

QString ArchiveExtractor::compare(const QString& archivePath, const QString& folder) {
    const QString changed = QStringLiteral("The prepared update was changed after it was "
                                           "checked (%1).");
    Opened opened = open(archivePath);
    if (!opened.error.isEmpty())
        return opened.error;
    archive* handle = opened.handle.get();
    ArchiveEntryRules rules;
    // "." stands for the folder itself. Each implied parent is collected too: "a/b/c" adds "a/b"
    // and "a".
    QSet<QString> expected{QStringLiteral(".")};
    QSet<QString> folders; // implied by the paths below them
    const QString error = eachEntry(handle, [&](archive_entry* entry) {
        const ArchiveEntryRules::Entry described = describe(entry);
        QString path;
        if (QString refused = rules.admit(described, &path); !refused.isEmpty())
            return refused;
        if (path == u".")
            return QString();
        // Each entry is checked where it would be unpacked. An entry the rules refuse fails the
        // comparison with the rules' own message.
        if (!matches(handle, entry, described, folder + QLatin1Char('/') + path))
            return changed.arg(path);
        expected.insert(path);
        for (QString parent = QFileInfo(path).path(); parent != u".";
             parent = QFileInfo(parent).path())
            folders.insert(parent);
        return QString();
    });
    if (!error.isEmpty())
        return error;
    // A parent that no entry names must still be a real directory, not a link or a file.
    for (const QString& parent : std::as_const(folders)) {
        struct stat status {};
        if (::lstat(QFile::encodeName(folder + QLatin1Char('/') + parent).constData(), &status) !=
                0 ||
            !S_ISDIR(status.st_mode))
            return changed.arg(parent);
        expected.insert(parent);
    }
    // Hidden and system entries are listed too, so an extra dotfile anywhere under the folder
    // makes the comparison fail.
    QDirIterator onDisk(folder,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
    while (onDisk.hasNext()) {
        const QString path = QDir(folder).relativeFilePath(onDisk.next());
        if (!expected.contains(path))
            return changed.arg(path);
    }
    return {};
}

} // namespace vellaro
