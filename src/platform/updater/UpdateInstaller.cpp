/*
 * Swaps a staged update into place and reports failure as a message, with an optional flag telling
 * whether errno marks the failure as lasting. An AppImage is renamed over the file it replaces. A
 * version folder install gets a fresh relative link, current.new, that is renamed over current,
 * and then other folders under versions/ are removed. Each updatable kind syncs the staged bytes
 * before the swap and the containing folder after it.
 */
#include "platform/updater/UpdateInstaller.h"

#include "platform/keptfiles/OwnedFile.h"
#include "platform/updater/InstalledCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace vellaro {

namespace {

// std::rename replaces an existing target in one step, which QFile::rename refuses to do.
bool renameOver(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Errors of a rename or link that the same call would meet again.
bool isLasting(int error) {
    // Any other error, such as EIO, ENOSPC or EINTR, counts as passing, so a later retry may
    // succeed.
    return error == EACCES || error == EPERM || error == EROFS || error == EXDEV ||
           error == EISDIR || error == ENOTDIR || error == ENOTEMPTY || error == EEXIST ||
           error == EBUSY;
}

// Keeps the new version, this copy's and the one `current` named until now:
// another copy sharing the install may run from it.
void dropOtherVersions(const InstallLocation& location, const QString& build,
                       const QString& previous) {
    // Only directory entries are listed, so plain files under versions/ are kept.
    const QDir versions(location.root + QStringLiteral("/versions"));
    const QFileInfoList entries = versions.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName() == build || entry.fileName() == location.runningFolder ||
            entry.fileName() == previous)
            continue;
        // A link goes as a link: what it names is not ours.
        if (entry.isSymLink())
            QFile::remove(entry.filePath());
        else
            QDir(entry.filePath()).removeRecursively();
    }
}

} // namespace

QString UpdateInstaller::install(const InstallLocation& location, const QString& stagedPath,
                                 const QString& build, bool* lasting) {
    // Reads errno at the moment it is called, so it must run right after the system call that
    // failed.
    const auto failed = [lasting](const QString& why) {
        if (lasting)
            *lasting = isLasting(errno);
        return why;
    };
    // Whole on disk before the swap makes it the one that starts.
    if (location.kind != InstallLocation::Kind::notSelfUpdatable &&
        !OwnedFile::syncTree(stagedPath))
        return QStringLiteral("The update could not be written to disk.");
    switch (location.kind) {
    case InstallLocation::Kind::appImage:
        if (!renameOver(stagedPath, location.appImagePath))
            return failed(
                QStringLiteral("The update could not replace %1.").arg(location.appImagePath));
        OwnedFile::syncFolder(QFileInfo(location.appImagePath).absolutePath());
        return {};
    case InstallLocation::Kind::versionFolder: {
        // Read before the swap, because afterwards current names the new build.
        const QString previous = InstalledCopy::currentFolder(location);
        const QString next = location.root + QStringLiteral("/current.new");
        // A current.new left by an earlier failed try would make symlink fail with EEXIST.
        QFile::remove(next);
        // The link target is relative, so it resolves inside root wherever root is mounted.
        if (::symlink(QFile::encodeName(QStringLiteral("versions/") + build).constData(),
                      QFile::encodeName(next).constData()) != 0)
            return failed(
                QStringLiteral("The update could not be linked in %1.").arg(location.root));
        if (!renameOver(next, location.root + QStringLiteral("/current"))) {
            const QString why =
                failed(QStringLiteral("The update could not be linked in %1.").arg(location.root));
            // failed ran before this remove, so errno still belonged to the rename when it was
            // read.
            QFile::remove(next);
            return why;
        }
        // Makes the new link durable before any old version is deleted.
        OwnedFile::syncFolder(location.root);
        dropOtherVersions(location, build, previous);
        return {};
    }
    case InstallLocation::Kind::notSelfUpdatable:
        break;
    }
    // Reached only for notSelfUpdatable, whose reason tells why this copy cannot update.
    return location.reason;
}

} // namespace vellaro
