/*
 * Finds the per-user trash folders of the home data folder and of each mount point, and reads the
 * mount points from a mounts table. locate checks every candidate on the caller's thread.
 * locateWithin checks the home trash on the caller's thread but each mount on a detached thread of
 * its own; it waits up to a bound and reports the mounts that have not answered. Both put the home
 * trash first and add each cleaned path once.
 */
#include "platform/systemactions/TrashFolders.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace vellaro::TrashFolders {

namespace {

bool isRealFolder(const QString& path, bool mustBeSticky = false) {
    struct stat info {};
    // lstat, so a symlink to a folder is not taken for a folder.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && (!mustBeSticky || (info.st_mode & S_ISVTX));
}

// The table escapes blanks, tabs, new lines and backslashes as \ooo.
QString unescape(const QByteArray& field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // An escape needs three bytes after the backslash; "/mnt/my\040disk" becomes "/mnt/my
        // disk". Values of 256 or more, such as \777, are kept literally.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && code < 256) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QFile::decodeName(out);
}

// The trash folders of one mount point, the shared one first.
QStringList trashOfMount(const QString& top, uint uid) {
    QStringList found;
    const QString user = QString::number(uid);
    const QString shared = top + QStringLiteral("/.Trash");
    // Both .Trash and the user's folder in it must be real folders, and .Trash must be sticky,
    // before .Trash/<uid> is taken; .Trash-<uid> is checked either way.
    if (isRealFolder(shared, true) && isRealFolder(shared + QLatin1Char('/') + user))
        found << shared + QLatin1Char('/') + user;
    const QString own = top + QStringLiteral("/.Trash-") + user;
    if (isRealFolder(own))
        found << own;
    return found;
}

void addOnce(QStringList& folders, const QString& path) {
    // Cleaning merges spellings of one path: for the mount "/", "//.Trash-1000" becomes
    // "/.Trash-1000".
    const QString clean = QDir::cleanPath(path);
    if (!folders.contains(clean))
        folders << clean;
}

QStringList homeTrash(const QString& dataHome) {
    // An empty data home yields no home trash rather than a look at "/Trash".
    if (!dataHome.isEmpty() && isRealFolder(dataHome + QStringLiteral("/Trash")))
        return {dataHome + QStringLiteral("/Trash")};
    return {};
}

} // namespace

QStringList locate(const QString& dataHome, uint uid, const QStringList& mountPoints) {
    QStringList folders;
    for (const QString& path : homeTrash(dataHome))
        addOnce(folders, path);
    for (const QString& top : mountPoints) {
        for (const QString& path : trashOfMount(top, uid))
            addOnce(folders, path);
    }
    return folders;
}

Located locateWithin(const QString& dataHome, uint uid, const QStringList& mountPoints,
                     std::chrono::milliseconds bound) {
    // Shared with the looks, which may outlive this call.
    struct Looks {
        std::mutex mutex;
        std::condition_variable answered;
        std::vector<std::optional<QStringList>> found;
    };
    const auto looks = std::make_shared<Looks>();
    looks->found.resize(std::size_t(mountPoints.size()));
    for (qsizetype i = 0; i < mountPoints.size(); ++i) {
        // Detached, so a stalled lstat on one mount never keeps this call from returning.
        std::thread([looks, i, top = mountPoints[i], uid] {
            QStringList found = trashOfMount(top, uid);
            const std::lock_guard lock(looks->mutex);
            looks->found[std::size_t(i)] = std::move(found);
            looks->answered.notify_all();
        }).detach();
    }
    // The home trash is checked here while the mount threads run, and goes first in the list.
    Located located(locate(dataHome, uid, {}));
    std::unique_lock lock(looks->mutex);
    // Ends once every slot has an answer or the bound has passed; with no mount points it returns
    // at once.
    looks->answered.wait_for(lock, bound, [&] {
        return std::all_of(looks->found.begin(), looks->found.end(),
                           [](const auto& answer) { return answer.has_value(); });
    });
    for (qsizetype i = 0; i < mountPoints.size(); ++i) {
        const auto& answer = looks->found[std::size_t(i)];
        if (!answer) {
            located.unreachable << mountPoints[i];
            continue;
        }
        // Answers are merged in mounts-table order, not in the order they arrived.
        for (const QString& path : *answer)
            addOnce(located.folders, path);
    }
    return located;
}

QStringList mountPoints(const QString& mountsFile) {
    QFile file(mountsFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList points;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The second space-separated field is the escaped mount point; empty lines and points not
        // starting with '/' are skipped.
        if (fields.size() >= 2 && fields[1].startsWith('/'))
            points << unescape(fields[1]);
    }
    return points;
}

} // namespace vellaro::TrashFolders
