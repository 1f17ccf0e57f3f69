#pragma once

#include "core/FileDescriptor.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vellaro {

// The one way every file the program keeps is read and written, whatever
// happens to be at its path: reads take only regular files (or links to
// them), opened without blocking and bounded by the file's own limit;
// writes go through OwnedFileWriter, so a failed save leaves the old file
// byte for byte. Each failure comes with the system's reason.
class OwnedFile {
public:
    OwnedFile() = delete;

    enum class ReadStatus { ok, missing, unreadable };
    struct ReadResult {
        ReadStatus status = ReadStatus::missing;
        QByteArray data;
        QString error; // why it could not be read
    };

    // A FIFO, a device, a folder or a file larger than `limit` is refused
    // without waiting on it. A link to nothing is unreadable, not missing:
    // it is the user's and must not be written through.
    static ReadResult read(const QString& path, qint64 limit);

    // A file the program made in a folder of its own (the updater's
    // staging), opened for reading only when a regular file is at the path
    // itself: never through a link, never opening a device nor waiting on a
    // FIFO. Invalid, with the system's reason in `error`, otherwise.
    static FileDescriptor openOwn(const QString& path, QString* error = nullptr);
    // The last `count` bytes of such a file, all of it when it is shorter.
    static ReadResult readOwnTail(const QString& path, qint64 count);

    // Creates the folder with its parents, then replaces the file whole.
    // `data` larger than `limit` is refused, so no file is written that its
    // reader would refuse.
    static bool write(const QString& path, const QByteArray& data, qint64 limit,
                      QString* error = nullptr);

    // Anything at the path, a link to nothing included.
    static bool exists(const QString& path);

    // Renames whatever is at the path (a link, not what it names) to
    // "<path>.rejected-<UTC timestamp>" (a counter is appended when that name
    // is taken), and tells the person once. Returns the new path, or empty.
    static QString moveAside(const QString& path, QString* error = nullptr);

    // Deletes the temporaries of `path` whose writer is gone (killed during
    // a save); nothing else beside the file, whatever its name. For a link
    // to a file, also those beside the file it names, where the writer puts
    // them. Safe while other copies write the file. Returns the paths
    // removed; each removal, and each failed one, is logged.
    static QStringList removeStaleTemporaries(const QString& path);
    // The same for every file in `folder`.
    static QStringList removeStaleTemporariesIn(const QString& folder);

    // Syncs every file and folder under `path` (or the file itself) to disk,
    // then the folder holding it: for a tree about to be put in place by a
    // rename. False with the system's reason on the first failure.
    static bool syncTree(const QString& path, QString* error = nullptr);
    // Syncs the folder's own entries, after a rename in it.
    static bool syncFolder(const QString& folder, QString* error = nullptr);
};

} // namespace vellaro
