#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace vellaro {

// Where the user's trashed files live, after the freedesktop trash rules.
namespace TrashFolders {

// The trash folders found, and the mount points that did not answer in time.
struct Located {
    Located(QStringList found = {}, QStringList notAnswering = {})
        : folders(std::move(found)), unreachable(std::move(notAnswering)) {}
    QStringList folders;
    QStringList unreachable;
};

// As locate(), each mount looked at on a thread of its own: a mount that
// has not answered within `bound` (a stalled network share) is left out
// and named as unreachable, its look left to end whenever it does.
Located locateWithin(const QString& dataHome, uint uid, const QStringList& mountPoints,
                     std::chrono::milliseconds bound);

// The home trash ($XDG_DATA_HOME/Trash) and, for each mount point, its
// ".Trash/<uid>" (only when ".Trash" is a sticky folder, not a symlink) and
// its ".Trash-<uid>", the ones that exist, each once.
QStringList locate(const QString& dataHome, uint uid, const QStringList& mountPoints);

// The mount points listed in a mounts table such as /proc/self/mounts.
QStringList mountPoints(const QString& mountsFile = QStringLiteral("/proc/self/mounts"));

} // namespace TrashFolders

} // namespace vellaro
