/*
 * Finds installed applications by reading the applications folders of the XDG data folders in
 * priority order. scan() lists each folder with listFolder(), turning every desktop file path into
 * a desktop ID, and merged() then lets the first folder naming an ID decide it, so an unshown
 * entry early on masks later files of that ID. find() instead probes the candidate paths of one
 * ID, folder by folder, through findInFolder() and stops at the first folder holding a file.
 * isShown() is the filter both paths apply.
 */
#include "platform/apps/AppCatalog.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace vellaro {

namespace {

const QLatin1String desktopSuffix(".desktop");

QString withoutSuffix(QString name) {
    if (name.endsWith(desktopSuffix))
        name.chop(desktopSuffix.size());
    return name;
}

// The candidate files of an ID inside one applications folder: "a-b-c" may
// be a-b-c.desktop, a/b-c.desktop, a-b/c.desktop or a/b/c.desktop.
void candidatePaths(const QString& folder, const QString& id, QStringList& out) {
    // The flat name comes first, so findInFolder prefers it over nested files of the same ID.
    out.append(folder + QLatin1Char('/') + id + desktopSuffix);
    // Each dash whose left part names a subfolder starts a recursive search for the rest; e.g.
    // "org-foo-bar" with folder org/ also tries org/foo-bar.desktop, and org/foo/bar.desktop when
    // org/foo exists. dash > 0 skips a leading dash, which would give an empty folder name.
    for (qsizetype dash = id.indexOf(QLatin1Char('-')); dash > 0;
         dash = id.indexOf(QLatin1Char('-'), dash + 1)) {
        const QString sub = folder + QLatin1Char('/') + id.left(dash);
        if (QFileInfo(sub).isDir())
            candidatePaths(sub, id.mid(dash + 1), out);
    }
}

} // namespace

AppCatalog::Options AppCatalog::environmentOptions() {
    Options options;
    // The user's folder goes first so its entries outrank the system ones; unset or empty falls
    // back to ~/.local/share.
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    options.dataDirs.append(home);
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = QStringLiteral("/usr/local/share:/usr/share");
    // Empty parts, as in "a::b", are dropped rather than becoming the root folder "/applications".
    for (const QString& dir : system.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        options.dataDirs.append(dir);
    // With XDG_CURRENT_DESKTOP unset the list is empty, so isShown rejects every entry with
    // OnlyShowIn and NotShowIn never hides one.
    options.desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    options.locale = DesktopEntry::currentLocale();
    return options;
}

AppCatalog::AppCatalog(Options options) : options_(std::move(options)) {}

QStringList AppCatalog::applicationFolders() const {
    QStringList folders;
    for (const QString& dir : options_.dataDirs)
        folders.append(QDir::cleanPath(dir + QStringLiteral("/applications")));
    return folders;
}

std::vector<DesktopEntry> AppCatalog::scan() const {
    std::vector<FolderListing> listings;
    for (const QString& folder : applicationFolders())
        listings.push_back(listFolder(folder));
    return merged(listings);
}

AppCatalog::FolderListing AppCatalog::listFolder(const QString& folder) const {
    FolderListing listing;
    QSet<QString> seen;
    // QDirIterator yields no sorted order, so which of two files with one ID wins inside a folder
    // is not fixed.
    QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                       QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (files.hasNext()) {
        const QString path = files.next();
        // The path relative to the folder with '/' as '-': folder/kde/foo.desktop gives the ID
        // kde-foo.
        QString id = withoutSuffix(path.mid(folder.size() + 1));
        id.replace(QLatin1Char('/'), QLatin1Char('-'));
        if (seen.contains(id))
            continue;
        seen.insert(id);
        std::optional<DesktopEntry> entry = DesktopEntry::read(path, id, options_.locale);
        // Unreadable and unshown entries are still recorded, empty, so that in merged() they mask
        // the ID for later folders.
        if (entry && !isShown(*entry))
            entry.reset();
        listing.ids.emplace_back(std::move(id), std::move(entry));
    }
    return listing;
}

std::vector<DesktopEntry> AppCatalog::merged(const std::vector<FolderListing>& listings) {
    std::vector<DesktopEntry> shown;
    QSet<QString> seen;
    for (const FolderListing& listing : listings) {
        for (const auto& [id, entry] : listing.ids) {
            // An ID decided by an earlier folder is skipped, even when that folder only masked it.
            if (seen.contains(id))
                continue;
            seen.insert(id);
            if (entry)
                shown.push_back(*entry);
        }
    }
    return shown;
}

std::optional<DesktopEntry> AppCatalog::find(const QString& id) const {
    for (const QString& folder : applicationFolders()) {
        // The first folder that answers ends the search; its inner value, empty when masked, is
        // the result.
        if (FolderAnswer answer = findInFolder(folder, id))
            return std::move(*answer);
    }
    return std::nullopt;
}

AppCatalog::FolderAnswer AppCatalog::findInFolder(const QString& folder, const QString& id) const {
    // Such an ID matches no file, so every folder says it has none and find() returns nothing.
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return std::nullopt;
    QStringList candidates;
    candidatePaths(folder, id, candidates);
    for (const QString& path : candidates) {
        if (!QFileInfo(path).isFile())
            continue;
        // The first file of the ID decides, masking included.
        std::optional<DesktopEntry> entry = DesktopEntry::read(path, id, options_.locale);
        if (entry && isShown(*entry))
            return FolderAnswer(std::in_place, std::move(entry));
        // An unreadable or unshown file still answers, empty, which stops find() at this folder.
        return FolderAnswer(std::in_place);
    }
    // No candidate exists here: the outer nullopt lets find() try the next folder.
    return std::nullopt;
}

std::optional<DesktopEntry> AppCatalog::readFile(const QString& path) const {
    return DesktopEntry::read(path, idForPath(path), options_.locale);
}

QString AppCatalog::idForPath(const QString& path) const {
    const QString clean = QDir::cleanPath(path);
    for (const QString& folder : applicationFolders()) {
        // The trailing '/' keeps a folder .../applications from matching a path under
        // .../applications-extra.
        if (clean.startsWith(folder + QLatin1Char('/'))) {
            QString id = withoutSuffix(clean.mid(folder.size() + 1));
            return id.replace(QLatin1Char('/'), QLatin1Char('-'));
        }
    }
    // Outside every applications folder the base name is the ID: /tmp/foo.desktop gives foo.
    return withoutSuffix(QFileInfo(clean).fileName());
}

bool AppCatalog::isShown(const DesktopEntry& entry) const {
    if (entry.type != QLatin1String("Application") || entry.hidden || entry.noDisplay)
        return false;
    if (!entry.onlyShowIn.isEmpty()) {
        bool listed = false;
        // One current desktop listed in OnlyShowIn is enough.
        for (const QString& desktop : options_.desktops)
            listed = listed || entry.onlyShowIn.contains(desktop);
        if (!listed)
            return false;
    }
    // A current desktop named in NotShowIn hides the entry even when OnlyShowIn lists another.
    for (const QString& desktop : options_.desktops) {
        if (entry.notShowIn.contains(desktop))
            return false;
    }
    if (!entry.tryExec.isEmpty()) {
        // An absolute TryExec must be an executable file; a bare name is looked up on PATH.
        const bool found = entry.tryExec.startsWith(QLatin1Char('/'))
                               ? QFileInfo(entry.tryExec).isExecutable()
                               : !QStandardPaths::findExecutable(entry.tryExec).isEmpty();
        if (!found)
            return false;
    }
    return true;
}

} // namespace vellaro
