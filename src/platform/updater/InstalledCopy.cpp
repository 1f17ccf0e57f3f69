/*
 * Compares what an install's launcher points at now with what this process started from. The
 * constructor records the AppImage file's device and inode, and movedOn() later stats the path
 * again and reports a change of file. For versioned installs, movedOn() reads the current link and
 * compares version folder names instead. launchedBuild() names the build the launcher would start,
 * from the folder name or from the manifest appended to the AppImage's end.
 */
#include "platform/updater/InstalledCopy.h"

#include "core/VersionComparator.h"
#include "platform/keptfiles/OwnedFile.h"
#include "platform/updater/UpdateManifest.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace vellaro {

namespace {

// stat follows links, so the identity is that of the file the path reaches; device and inode are
// written only on success.
bool identify(const QString& path, dev_t* device, ino_t* inode) {
    struct stat status {};
    // Only a program file counts: whatever else stands there now is nothing
    // to restart into.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    *device = status.st_dev;
    *inode = status.st_ino;
    return true;
}

} // namespace

InstalledCopy::InstalledCopy(InstallLocation location) : location_(std::move(location)) {
    // When identify fails, inode_ stays 0, and movedOn() then reports false for this AppImage.
    if (location_.kind == InstallLocation::Kind::appImage)
        identify(location_.appImagePath, &device_, &inode_);
}

QString InstalledCopy::currentFolder(const InstallLocation& location) {
    if (location.kind != InstallLocation::Kind::versionFolder)
        return {};
    const QString versions = location.root + QStringLiteral("/versions");
    // symLinkTarget gives an absolute path, so its parent must be exactly root/versions; a current
    // that is not a link gives an empty target and so an empty result.
    const QFileInfo target(QFileInfo(location.root + QStringLiteral("/current")).symLinkTarget());
    return target.path() == versions ? target.fileName() : QString();
}

bool InstalledCopy::movedOn() const {
    switch (location_.kind) {
    case InstallLocation::Kind::versionFolder: {
        // An older version there (a copy started by hand from a newer
        // folder) is nothing to restart into.
        const QString current = currentFolder(location_);
        // A version comparison rather than plain inequality: current at 0.3.0 with 0.2.0 running
        // counts as moved on, current at 0.1.0 does not.
        return !current.isEmpty() &&
               VersionComparator::compare(current, location_.runningFolder) > 0;
    }
    case InstallLocation::Kind::appImage: {
        dev_t device = 0;
        ino_t inode = 0;
        // Renaming a file over the path gives it another inode, so any difference means another
        // file; a missing or non-regular file counts as not moved.
        return inode_ != 0 && identify(location_.appImagePath, &device, &inode) &&
               (device != device_ || inode != inode_);
    }
    case InstallLocation::Kind::notSelfUpdatable:
        break;
    }
    return false;
}

std::optional<QString> InstalledCopy::launchedBuild() const {
    switch (location_.kind) {
    case InstallLocation::Kind::versionFolder: {
        const QString current = currentFolder(location_);
        return current.isEmpty() ? std::nullopt : std::optional(current);
    }
    case InstallLocation::Kind::appImage: {
        // Reads only the last footerSize + maximumSize bytes, enough room for a manifest of the
        // largest allowed size together with its footer.
        const OwnedFile::ReadResult tail = OwnedFile::readOwnTail(
            location_.appImagePath, UpdateManifest::footerSize + UpdateManifest::maximumSize);
        QByteArray text;
        if (tail.status != OwnedFile::ReadStatus::ok ||
            UpdateManifest::appended(tail.data, &text) != UpdateManifest::Footer::found)
            return std::nullopt;
        // A manifest that does not parse yields no build.
        const auto manifest = UpdateManifest::parse(text, nullptr);
        return manifest ? std::optional(manifest->build) : std::nullopt;
    }
    case InstallLocation::Kind::notSelfUpdatable:
        break;
    }
    return std::nullopt;
}

} // namespace vellaro
