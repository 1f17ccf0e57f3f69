/*
 * Decides, entry by entry, where an archive entry may be unpacked, using only its path, type and
 * link target. The instance remembers every link it has admitted and where each one points, so
 * entries must be passed in archive order. A new instance is needed for each pass over an archive.
 */
#include "platform/updater/ArchiveEntryRules.h"

#include <QDir>
#include <QFileInfo>

namespace vellaro {

namespace {

// The entry's path relative to the destination, or empty when it must be refused.
QString relativePathOf(const QString& raw) {
    // Absolute paths are refused before splitting, since splitting would drop the leading slash.
    if (raw.startsWith(QLatin1Char('/')))
        return {};
    QStringList parts;
    // Empty parts are dropped, so "a//b/" becomes "a/b". Any ".." is refused, even one like
    // "a/../b" that would stay inside.
    for (const QString& part : raw.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..")
            return {};
        parts << part;
    }
    // A path of only dots and slashes, such as "./", names the destination itself.
    return parts.isEmpty() ? QStringLiteral(".") : parts.join(QLatin1Char('/'));
}

bool isUnder(const QString& path, const QString& folder) {
    // The slash keeps "binary" from counting as under "bin".
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

QString ArchiveEntryRules::admit(const Entry& entry, QString* relative) {
    const QString path = relativePathOf(entry.path);
    if (path.isEmpty())
        return QStringLiteral("The update contains a path outside its folder (%1).")
            .arg(entry.path);
    *relative = path;
    // The destination itself needs no link checks.
    if (path == u".")
        return {};
    for (const QString& link : links_) {
        if (isUnder(path, link))
            return QStringLiteral("The update writes through a link (%1).").arg(entry.path);
    }
    if (entry.hardLink)
        return QStringLiteral("The update contains a hard link (%1).").arg(entry.path);
    switch (entry.type) {
    case Type::folder:
    case Type::file:
        return {};
    case Type::link:
        break;
    case Type::other:
        return QStringLiteral("The update contains a special file (%1).").arg(entry.path);
    }
    const QString& target = entry.linkTarget;
    // The target is resolved from the link's own folder: link "lib/a" with target "../b" cleans to
    // "b" and stays inside, while target "../../x" cleans to "../x" and escapes.
    const QString folder = QFileInfo(path).path();
    const QString resolved =
        QDir::cleanPath(folder == u"." ? target : folder + QLatin1Char('/') + target);
    const bool escapes = target.isEmpty() || QDir::isAbsolutePath(target) || resolved == u".." ||
                         resolved.startsWith(QStringLiteral("../"));
    // A target reached through another link could leave the folder even
    // when its text stays inside; so could a link placed on a later
    // target's way.
    bool throughLink = false;
    for (const QString& link : links_)
        throughLink = throughLink || isUnder(resolved, link);
    for (const QString& earlier : targets_)
        throughLink = throughLink || isUnder(earlier, path);
    if (escapes || throughLink)
        return QStringLiteral("The update contains a link leading outside (%1).").arg(path);
    // Only an admitted link is recorded, so a refused one constrains no later entry.
    links_.insert(path);
    targets_ << resolved;
    return {};
}

} // namespace vellaro
