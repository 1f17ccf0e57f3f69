/*
 * Carries a downloaded package from its hidden download name to a staged copy that UpdateInstaller
 * can swap in, and clears what staging leaves behind. verifyAndStage first checks the download's
 * size and Ed25519 signature. An AppImage then has its manifest checked, takes the running image's
 * mode and is renamed to its staged name. A version folder archive is extracted into a partial
 * folder, its manifest and program are checked, and it is renamed into versions/, with the archive
 * kept as its signed package. isStaged and verifyStaged repeat the checks later, and the remove
 * methods touch only names built from location_.
 */
#include "platform/updater/UpdateStaging.h"

#include "platform/crypto/Ed25519.h"
#include "platform/keptfiles/OwnedFile.h"
#include "platform/updater/ArchiveExtractor.h"
#include "platform/updater/InstalledCopy.h"
#include "platform/updater/VersionProbe.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace vellaro {

namespace {

// These suffixes form the staging names and also the patterns removeLeftovers and
// removeStagedExcept match.
const QString downloadSuffix = QStringLiteral(".download");
const QString partialSuffix = QStringLiteral(".partial");
const QString packageSuffix = QStringLiteral(".package");

void removeAny(const QString& path) {
    // A link to a folder is removed as a link; only a real folder is emptied recursively.
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

bool isRegularFile(const QString& path) {
    struct stat status {};
    // lstat rather than stat, so a link to a regular file does not count.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool renameOver(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Whether the file ends in an update manifest's footer: a staged AppImage of ours.
bool carriesManifest(const QString& path) {
    // Only the last footerSize bytes are read, and a shorter file or a failed read does not
    // qualify. A footer with a bad length still qualifies, because only missing is excluded.
    const OwnedFile::ReadResult tail = OwnedFile::readOwnTail(path, UpdateManifest::footerSize);
    QByteArray manifest;
    return tail.status == OwnedFile::ReadStatus::ok &&
           tail.data.size() == UpdateManifest::footerSize &&
           UpdateManifest::appended(tail.data, &manifest) != UpdateManifest::Footer::missing;
}

} // namespace

UpdateStaging::UpdateStaging(InstallLocation location, QByteArray publicKey, QString architecture)
    : location_(std::move(location)), publicKey_(std::move(publicKey)),
      architecture_(std::move(architecture)) {}

QString UpdateStaging::folder() const {
    // An AppImage is staged in its own folder, so the final rename stays within one directory. For
    // version folders the staging folder is root/versions.
    return location_.kind == InstallLocation::Kind::appImage
               ? QFileInfo(location_.appImagePath).path()
               : location_.root + QStringLiteral("/versions");
}

QString UpdateStaging::downloadPath(const QString& build) const {
    // For build 101 and an AppImage dir/V.AppImage this is dir/.V.AppImage-101.download. For a
    // version folder install at R it is R/versions/.101.download.
    if (location_.kind == InstallLocation::Kind::appImage)
        return folder() + QStringLiteral("/.") + QFileInfo(location_.appImagePath).fileName() +
               QLatin1Char('-') + build + downloadSuffix;
    return folder() + QStringLiteral("/.") + build + downloadSuffix;
}

QString UpdateStaging::stagedPath(const QString& build) const {
    // Likewise dir/.V.AppImage-101 or R/versions/101. The manifest's build pattern keeps these
    // names inside folder().
    if (location_.kind == InstallLocation::Kind::appImage)
        return folder() + QStringLiteral("/.") + QFileInfo(location_.appImagePath).fileName() +
               QLatin1Char('-') + build;
    return folder() + QLatin1Char('/') + build;
}

bool UpdateStaging::isInUse(const QString& build) const {
    // A build is in use when it is the folder running now or the one current names. Staging does
    // not replace or remove such a folder.
    return build == location_.runningFolder || build == InstalledCopy::currentFolder(location_);
}

QString UpdateStaging::signedPath(const QString& build) const {
    // An AppImage's staged file is the signed download itself. A folder's signed bytes are the
    // archive kept as R/versions/.101.package.
    if (location_.kind == InstallLocation::Kind::appImage)
        return stagedPath(build);
    return folder() + QStringLiteral("/.") + build + packageSuffix;
}

UpdateManifest::Expected UpdateStaging::expected(const AppcastItem& item) const {
    // Build and channel come from the feed item, the processor from the constructor, and the
    // package kind from how this copy is installed.
    return {item.buildVersion, architecture_,
            QString::fromLatin1(location_.kind == InstallLocation::Kind::appImage
                                    ? UpdateManifest::appImagePackage
                                    : UpdateManifest::versionFolderPackage),
            item.channel};
}

bool UpdateStaging::isSignedBy(const QString& path, const AppcastItem& item) const {
    // A link or a file of the wrong size fails before the signature is computed.
    return isRegularFile(path) && QFileInfo(path).size() == item.length &&
           Ed25519::verifyFile(publicKey_, path, item.edSignature, item.length).isEmpty();
}

bool UpdateStaging::isStaged(const AppcastItem& item) const {
    // A copy that cannot update has nothing staged.
    if (!location_.canUpdate())
        return false;
    const QString& build = item.buildVersion;
    const QString staged = stagedPath(build);
    // A staged AppImage is checked the way its download was: the signature over the whole file,
    // then its appended manifest.
    if (location_.kind == InstallLocation::Kind::appImage)
        return isSignedBy(staged, item) &&
               UpdateManifest::checkAppImage(staged, expected(item)).isEmpty();
    const QFileInfo folder(staged);
    // A staged folder must be a real folder not in use and hold an executable bin/vellaro and a
    // matching manifest. Its kept package must also still match the item's signature.
    return !isInUse(build) && folder.isDir() && !folder.isSymLink() &&
           QFileInfo(staged + QStringLiteral("/bin/vellaro")).isExecutable() &&
           UpdateManifest::check(staged, expected(item)).isEmpty() &&
           isSignedBy(signedPath(build), item);
}

QString UpdateStaging::verifyStaged(const AppcastItem& item) const {
    QString error;
    // A failing isStaged gives this one message whatever the cause. For a folder that passes,
    // ArchiveExtractor::compare then checks the staged tree against the kept package, and any
    // message it returns becomes the error.
    if (!isStaged(item))
        error = QStringLiteral("The prepared update was changed after it was checked.");
    else if (location_.kind == InstallLocation::Kind::versionFolder)
        error =
            ArchiveExtractor::compare(signedPath(item.buildVersion), stagedPath(item.buildVersion));
    // After any failure the staged copy is removed, so isStaged no longer reports it.
    if (!error.isEmpty())
        removeStaged(item.buildVersion);
    return error;
}

void UpdateStaging::removeStaged(const QString& build) const {
    if (location_.kind == InstallLocation::Kind::appImage) {
        // Only a regular file is removed, not a link or folder of that name.
        if (isRegularFile(stagedPath(build)))
            QFile::remove(stagedPath(build));
        return;
    }
    // The running or current folder stays, but its package is removed in any case.
    if (!isInUse(build))
        removeAny(stagedPath(build));
    QFile::remove(signedPath(build));
}

void UpdateStaging::removeLeftovers() const {
    if (!location_.canUpdate())
        return;
    // Only names of our own making: an AppImage's folder is shared with others.
    const QString prefix = location_.kind == InstallLocation::Kind::appImage
                               ? QStringLiteral(".") +
                                     QFileInfo(location_.appImagePath).fileName() +
                                     QStringLiteral("-*")
                               : QStringLiteral(".*");
    // For dir/V.AppImage the patterns are .V.AppImage-*.download and .V.AppImage-*.partial. For a
    // version folder install they are .*.download and .*.partial under versions/.
    QDirIterator entries(folder(), {prefix + downloadSuffix, prefix + partialSuffix},
                         QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                             QDir::NoDotAndDotDot);
    while (entries.hasNext())
        removeAny(entries.next());
    if (location_.kind != InstallLocation::Kind::versionFolder)
        return;
    // A kept package whose folder is gone, or is the one running, has served.
    QDirIterator packages(folder(), {QStringLiteral(".*") + packageSuffix},
                          QDir::Files | QDir::Hidden | QDir::System);
    while (packages.hasNext()) {
        const QString path = packages.next();
        const QString name = QFileInfo(path).fileName();
        // From .101.package, mid(1, 12 - 1 - 8) takes the three characters 101.
        const QString build = name.mid(1, name.size() - 1 - packageSuffix.size());
        const QFileInfo staged(stagedPath(build));
        // A package is removed when its build is in use or its folder is gone or is a link.
        if (isInUse(build) || !staged.isDir() || staged.isSymLink())
            QFile::remove(path);
    }
}

void UpdateStaging::removeStagedExcept(const QString& keep) const {
    if (!location_.canUpdate())
        return;
    const bool appImage = location_.kind == InstallLocation::Kind::appImage;
    const QString prefix =
        appImage
            ? QStringLiteral(".") + QFileInfo(location_.appImagePath).fileName() + QLatin1Char('-')
            : QStringLiteral(".");
    // AppImage installs match .V.AppImage-* files. Version folder installs match .*.package files,
    // so there only kept packages are removed and their folders stay.
    QDirIterator entries(
        folder(), {prefix + (appImage ? QStringLiteral("*") : QStringLiteral("*") + packageSuffix)},
        QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QString name = QFileInfo(path).fileName();
        // Downloads and partial extractions are left to removeDownload and removeLeftovers.
        if (name.endsWith(downloadSuffix) || name.endsWith(partialSuffix))
            continue;
        // From .V.AppImage-101, the build is what follows the prefix: 101.
        const QString build = appImage ? name.mid(prefix.size())
                                       : name.mid(1, name.size() - 1 - packageSuffix.size());
        // A person's file of a similar name is not ours to remove.
        if (build == keep || !isRegularFile(path) || (appImage && !carriesManifest(path)))
            continue;
        QFile::remove(path);
    }
}

void UpdateStaging::removeDownload(const QString& build) const {
    QFile::remove(downloadPath(build));
}

QString UpdateStaging::verifyAndStage(const AppcastItem& item,
                                      const std::function<void(double)>& progress) const {
    const QString download = downloadPath(item.buildVersion);
    // A file of the right size that fails the check is reported as a bad signature. Anything else,
    // including no file or a link, is reported as a size fault. Either way the download is
    // deleted.
    if (!isSignedBy(download, item)) {
        const bool sized = isRegularFile(download) && QFileInfo(download).size() == item.length;
        QFile::remove(download);
        return sized ? QStringLiteral("The update's signature is not valid.")
                     : QStringLiteral("The download does not have the announced size.");
    }
    const QString error = location_.kind == InstallLocation::Kind::appImage
                              ? stageAppImage(download, item)
                              : stageVersionFolder(download, item, progress);
    // After a version folder is staged, the download has already been renamed to its package, so
    // this remove finds nothing. After a failure it drops the download.
    QFile::remove(download);
    // Other staged builds are dropped only once the new one is staged.
    if (error.isEmpty())
        removeStagedExcept(item.buildVersion);
    return error;
}

QString UpdateStaging::stageAppImage(const QString& download, const AppcastItem& item) const {
    const QString& build = item.buildVersion;
    if (const QString error = UpdateManifest::checkAppImage(download, expected(item));
        !error.isEmpty())
        return error;
    struct stat current {};
    // The 07777 mask copies only the running AppImage's permission and mode bits, so the staged
    // file is executable the way the current one is.
    if (::stat(QFile::encodeName(location_.appImagePath).constData(), &current) != 0 ||
        ::chmod(QFile::encodeName(download).constData(), current.st_mode & 07777) != 0)
        return QStringLiteral("The update could not be prepared.");
    const QString staged = stagedPath(build);
    QFile::remove(staged);
    // On disk before it takes a name that counts: a power cut must not leave
    // an empty file to be installed.
    if (!OwnedFile::syncTree(download) || !renameOver(download, staged))
        return QStringLiteral("The update could not be prepared.");
    // Syncing the folder makes the new name survive a power cut.
    OwnedFile::syncFolder(folder());
    return {};
}

QString UpdateStaging::stageVersionFolder(const QString& download, const AppcastItem& item,
                                          const std::function<void(double)>& progress) const {
    const QString& build = item.buildVersion;
    // A build that is running, or that current names, is never extracted over.
    if (isInUse(build))
        return QStringLiteral("This version is already installed.");
    // Extraction goes to R/versions/.101.partial, which removeLeftovers clears if a run stops
    // halfway.
    const QString partial = folder() + QStringLiteral("/.") + build + partialSuffix;
    removeAny(partial);
    QString error = ArchiveExtractor::extract(download, partial, progress);
    if (error.isEmpty())
        error = UpdateManifest::check(partial, expected(item));
    // The manifest may predate the processor's name in it; the program
    // itself must answer before it can become the one that starts.
    if (error.isEmpty())
        error = VersionProbe::check(partial + QStringLiteral("/bin/vellaro"), build);
    if (!error.isEmpty()) {
        // A failed extraction or check leaves no partial folder behind.
        removeAny(partial);
        return error;
    }
    const QString staged = stagedPath(build);
    const QString package = signedPath(build);
    // An older folder of the same build must go first, because rename cannot replace a non-empty
    // folder.
    removeAny(staged);
    QFile::remove(package);
    // The folder is moved first and the package second. If any step fails, both are removed, and
    // removeLeftovers later drops any package whose folder is gone.
    if (!OwnedFile::syncTree(partial) || !renameOver(partial, staged) ||
        !OwnedFile::syncTree(download) || !renameOver(download, package)) {
        removeAny(partial);
        removeStaged(build);
        return QStringLiteral("The update could not be prepared.");
    }
    // Makes both renames durable.
    OwnedFile::syncFolder(folder());
    return {};
}

} // namespace vellaro
