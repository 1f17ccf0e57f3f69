/*
 * Decides from a Facts snapshot how the running binary was installed and whether it can replace
 * itself. resolve() tries three cases in order: an AppImage whose runtime mount holds this binary,
 * then a binary inside an AppImage runtime folder, then the <root>/versions/<build>/bin/vellaro
 * layout with a current link into versions. Anything else is notSelfUpdatable, with a reason and a
 * launcher. Facts::fromSystem fills the snapshot from the environment, /proc/self/mountinfo and
 * file-system calls wrapped as functions, and resolve() reads the system only through them.
 */
#include "platform/updater/InstallLocation.h"

#include "platform/updater/AppImageMount.h"
#include "platform/updater/RenameRight.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <unistd.h>

namespace vellaro {

namespace {

// A path under /usr/ is taken as a package-manager install; the launcher is the binary itself
// unless another is given, as the AppImage file is.
InstallLocation notSelfUpdatable(const QString& executable, const QString& launcher = {}) {
    InstallLocation location;
    location.launcherPath = launcher.isEmpty() ? executable : launcher;
    location.reason = executable.startsWith(QStringLiteral("/usr/"))
                          ? QStringLiteral("installed by your system's package manager; "
                                           "update it there")
                          : QStringLiteral("this copy cannot update itself");
    return location;
}

// The AppImage runtime's folders, gone once the program quits: its FUSE
// mount, and where it unpacks the image when FUSE is missing
// (APPIMAGE_EXTRACT_AND_RUN=1).
const QString mountPrefix = QStringLiteral(".mount_");
const QString extractedPrefix = QStringLiteral("appimage_extracted_");

// Any path component starting with either prefix counts, at any depth, for example
// /tmp/.mount_abc/usr/bin/vellaro.
bool inRuntimeFolder(const QString& executable) {
    const QStringList parts = executable.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(parts.begin(), parts.end(), [](const QString& part) {
        return part.startsWith(mountPrefix) || part.startsWith(extractedPrefix);
    });
}

// Unpacked by the runtime into $APPDIR, nothing mounted there: the runtime
// that unpacked us set $APPIMAGE to the file it unpacked.
bool runsExtractedFromAppImage(const InstallLocation::Facts& facts) {
    // Both variables must be absolute paths; empty or relative values never qualify.
    if (!QDir::isAbsolutePath(facts.appImage) || !QDir::isAbsolutePath(facts.appDir))
        return false;
    const QString appDir = QDir::cleanPath(facts.appDir);
    // All four must hold: the folder's name carries the extraction prefix, the binary lies under
    // it, nothing is mounted there, and $APPIMAGE is a plain file rather than a link.
    return QFileInfo(appDir).fileName().startsWith(extractedPrefix) &&
           facts.executable.startsWith(appDir + QLatin1Char('/')) &&
           !AppImageMount::isMountPoint(facts.mountInfo, appDir) &&
           facts.isRegularFile(QDir::cleanPath(facts.appImage));
}

bool runsFromAppImage(const InstallLocation::Facts& facts) {
    if (!QDir::isAbsolutePath(facts.appImage) || !QDir::isAbsolutePath(facts.appDir))
        return false;
    const QString appDir = QDir::cleanPath(facts.appDir);
    // The trailing slash keeps a binary under /tmp/.mount_abc from matching appDir /tmp/.mount_ab,
    // and the mount table must show appDir mounted from this very AppImage file.
    return facts.executable.startsWith(appDir + QLatin1Char('/')) &&
           AppImageMount::mounts(facts.mountInfo, appDir, QDir::cleanPath(facts.appImage));
}

} // namespace

InstallLocation InstallLocation::resolve(const Facts& facts) {
    // Another AppImage's variables, inherited from whatever started us, are ignored.
    if (runsFromAppImage(facts)) {
        const QString appImage = QDir::cleanPath(facts.appImage);
        // An AppImage that this process may not rename over is still named as the launcher, but it
        // cannot update.
        if (!facts.mayReplaceFile(appImage))
            return notSelfUpdatable(facts.executable, appImage);
        InstallLocation location;
        location.kind = Kind::appImage;
        location.appImagePath = appImage;
        location.launcherPath = location.appImagePath;
        return location;
    }
    if (inRuntimeFolder(facts.executable)) {
        // Never the runtime's folder: it is gone before the next login.
        InstallLocation location;
        // For an unpacked run the launcher is the AppImage file; otherwise it stays empty, since
        // nothing outside the vanishing folder is known.
        if (runsExtractedFromAppImage(facts)) {
            location.launcherPath = QDir::cleanPath(facts.appImage);
            location.reason =
                QStringLiteral("this copy cannot update itself while its AppImage runs unpacked");
        } else {
            location.reason = QStringLiteral("this copy cannot update itself");
        }
        return location;
    }
    // Captures the root and the version folder name: /opt/vellaro/versions/0.2.0/bin/vellaro gives
    // root /opt/vellaro and folder 0.2.0, with versions as the segment right before the version
    // folder.
    static const QRegularExpression versioned(
        QStringLiteral("^(/.*)/versions/([^/]+)/bin/vellaro$"));
    const auto match = versioned.match(facts.executable);
    if (!match.hasMatch())
        return notSelfUpdatable(facts.executable);
    const QString root = match.captured(1);
    const QString folder = match.captured(2);
    const QString current = root + QStringLiteral("/current");
    const QString target = facts.linkTarget(current);
    // A relative link target is read against root, where current lives, so a target of
    // versions/0.2.0 becomes /opt/vellaro/versions/0.2.0.
    const QString resolved =
        QDir::cleanPath(QDir::isAbsolutePath(target) ? target : root + QLatin1Char('/') + target);
    // `current` may name another version than the one running: a copy
    // started by hand from an older folder, or left behind by another copy's
    // install, still belongs to the install.
    const QString versions = root + QStringLiteral("/versions");
    // Requires current to be a link whose target lies directly in versions, and both folders to be
    // writable; the running folder need not be the linked one.
    if (target.isEmpty() || QFileInfo(resolved).path() != versions ||
        !facts.isWritableFolder(root) || !facts.isWritableFolder(versions))
        return notSelfUpdatable(facts.executable);
    InstallLocation location;
    location.kind = Kind::versionFolder;
    location.root = root;
    location.runningFolder = folder;
    // The launcher goes through the link, so it starts whatever version current names at that
    // moment.
    location.launcherPath = current + QStringLiteral("/bin/vellaro");
    return location;
}

InstallLocation::Facts InstallLocation::Facts::fromSystem(const QString& executable,
                                                          const QProcessEnvironment& environment) {
    Facts facts;
    facts.executable = executable;
    facts.appImage = environment.value(QStringLiteral("APPIMAGE"));
    const QString appDir = environment.value(QStringLiteral("APPDIR"));
    // $APPDIR is made canonical, so that it compares with the canonical executable path.
    facts.appDir = appDir.isEmpty() ? QString() : QFileInfo(appDir).canonicalFilePath();
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    // The mount table is read only when $APPIMAGE is set; otherwise it stays empty, and both
    // AppImage checks already fail on the empty path.
    if (!facts.appImage.isEmpty() && mounts.open(QIODevice::ReadOnly))
        facts.mountInfo = mounts.readAll();
    facts.mayReplaceFile = [](const QString& path) { return RenameRight::allows(path); };
    facts.isRegularFile = [](const QString& path) {
        const QFileInfo info(path);
        // A symbolic link is not a regular file here, so an $APPIMAGE that names a link does not
        // pass.
        return info.isFile() && !info.isSymLink();
    };
    facts.isWritableFolder = [](const QString& path) {
        const QFileInfo info(path);
        return info.isDir() && info.isWritable();
    };
    facts.linkTarget = [](const QString& path) {
        char target[4096];
        const ssize_t length =
            ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
        // Zero, an error, or a target that fills the whole buffer and may be cut short all give
        // empty; readlink adds no terminator, so the length bounds the text.
        return length > 0 && size_t(length) < sizeof target
                   ? QFile::decodeName(QByteArray(target, qsizetype(length)))
                   : QString();
    };
    return facts;
}

InstallLocation InstallLocation::ofThisProcess() {
    return resolve(
        Facts::fromSystem(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath(),
                          QProcessEnvironment::systemEnvironment()));
}

// Empty for installs that cannot update.
QString InstallLocation::packageType() const {
    switch (kind) {
    case Kind::appImage:
        return QString::fromLatin1(appImageType);
    case Kind::versionFolder:
        return QString::fromLatin1(versionFolderType);
    case Kind::notSelfUpdatable:
        break;
    }
    return {};
}

} // namespace vellaro
