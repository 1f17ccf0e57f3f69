/*
 * Supplies the files section's fan: up to three standard folders first, then recently used files,
 * each opening through the desktop. Recent files come from RecentFiles, which is given
 * pickRecentFiles as its filter and recentFilesRead as the receiver of the filtered list. Folder
 * locations and their canonical forms are looked up on path lanes. Each look carries a number, and
 * only answers to the latest running look count, so a folder that does not answer leaves the fan
 * as it was. Icons are cached by name and filled in once the theme's pictures arrive. Every
 * visible change ends with changed().
 */
#include "features/files/FilesProvider.h"

#include "model/SymbolCatalog.h"
#include "platform/files/FilesLog.h"
#include "platform/files/PathLanes.h"
#include "platform/session/Desktop.h"
#include "platform/session/ScreenshotFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>

#include <array>
#include <sys/stat.h>

namespace vellaro {

namespace {

// The same folder, whichever way it is written; empty when it is missing.
QString canonicalFolder(const QString& path) {
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    // A path that is missing or is not a directory gives an empty string, which foldersChecked
    // treats as "leave out".
    return info.isDir() ? info.canonicalFilePath() : QString();
}

} // namespace

FilesProvider::Folders FilesProvider::Folders::current() {
    return {QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), QDir::homePath(),
            configuredScreenshotFolder()};
}

FilesProvider::FilesProvider(Desktop& desktop, Scheduler& scheduler, QString xbelPath,
                             FolderSource folders)
    : desktop_(desktop), folderSource_(std::move(folders)) {
    // Starts the first folder look right away, so items() has folders as soon as the lanes answer.
    refreshFolders();
    // The theme's icons are found off the main thread and come in later.
    SymbolCatalog::whenThemePicturesArrive(context_.get(), [this] { themeIconsArrived(); });
    recent_ = std::make_unique<RecentFiles>(
        std::move(xbelPath), scheduler, &FilesProvider::pickRecentFiles,
        [this](const std::vector<RecentFile>& picked) { recentFilesRead(picked); });
}

// Uses no provider state. It keeps the newest files first and stops at entryLimit picks. A file is
// dropped when its path has a "/." part, it is a .desktop file, it repeats an accepted path, or
// stat on its bytes fails or finds no regular file.
std::vector<RecentFile> FilesProvider::pickRecentFiles(std::vector<RecentFile> newestFirst) {
    std::vector<RecentFile> picked;
    QSet<QByteArray> accepted;
    QMimeDatabase mimeTypes;
    for (RecentFile& file : newestFirst) {
        if (picked.size() == entryLimit)
            break;
        const QString& path = file.path;
        const QByteArray bytes = file.bytes();
        // Cheap string tests first; application data lives in dot folders.
        if (path.contains(QLatin1String("/.")) || path.endsWith(QLatin1String(".desktop")) ||
            accepted.contains(bytes))
            continue;
        // By its bytes: a name in another encoding has no QString that names it.
        struct stat status {};
        if (::stat(bytes.constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        // Recorded only after stat succeeds, so a failing duplicate never blocks a later valid
        // copy.
        accepted.insert(bytes);
        // Only a missing MIME type is guessed, and only from the extension.
        if (file.mimeType.isEmpty())
            file.mimeType = mimeTypes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
        picked.push_back(std::move(file));
    }
    return picked;
}

void FilesProvider::recentFilesRead(const std::vector<RecentFile>& picked) {
    // The four-iterator std::equal also compares lengths, so the list counts as the same only when
    // the count and every path match in order. An unchanged list then neither rebuilds entries nor
    // calls changed().
    const bool same = std::equal(picked.begin(), picked.end(), entries_.begin(), entries_.end(),
                                 [](const RecentFile& file, const Entry& entry) {
                                     return entry.url.toLocalFile() == file.path;
                                 });
    if (same)
        return;
    std::vector<Entry> entries;
    for (const RecentFile& file : picked) {
        // The names come from the path's text: nothing here touches the disk.
        const QString name = file.path.section(QLatin1Char('/'), -1);
        // For "/srv/Docs/a.txt", name is "a.txt" and folder is "Docs".
        const QString folder = file.path.section(QLatin1Char('/'), -2, -2);
        // The URL carries the real bytes, as a file manager opens such a name.
        const QUrl url = file.nativePath.isEmpty() ? QUrl::fromLocalFile(file.path)
                                                   : QUrl::fromEncoded(QByteArray("file://").append(
                                                         file.nativePath.toPercentEncoding("/")));
        // The icon may be null here until the theme's pictures arrive; themeIconsArrived fills it
        // in then.
        entries.push_back({url, name, folder, fileIcon(file.mimeType), file.mimeType});
    }
    entries_ = std::move(entries);
    changed();
}

void FilesProvider::themeIconsArrived() {
    for (Entry& entry : entries_) {
        if (entry.icon.isNull())
            entry.icon = fileIcon(entry.mimeType);
    }
    changed();
}

// Only non-null images are cached, so a name asked before the theme's icons arrive is looked up
// again later.
QImage FilesProvider::themeIcon(const QString& iconName) {
    auto found = icons_.constFind(iconName);
    if (found != icons_.constEnd())
        return *found;
    const QImage image = SymbolCatalog::themeImage(iconName, iconPixels);
    // Null until the theme's icon has come in, found off the main thread.
    if (!image.isNull())
        icons_.insert(iconName, image);
    return image;
}

QImage FilesProvider::fileIcon(const QString& mimeType) {
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    // Falls back from the type's own icon to its generic icon, then to text-x-generic. The result
    // is null only if none of them is available yet.
    for (const QString& name :
         {type.iconName(), type.genericIconName(), QStringLiteral("text-x-generic")}) {
        const QImage image = themeIcon(name);
        if (!image.isNull())
            return image;
    }
    return {};
}

// One look at the folders: each one's answer, from its own lane.
struct FilesProvider::FolderLook {
    // `slots` is the count of the four folder slots and sizes the arrays.
    enum Slot { downloads, desktop, home, screenshots, slots };
    std::uint64_t number = 0;
    std::array<QString, slots> paths;
    // The folder written one way, empty when it is missing; nothing while
    // unanswered or when its mount did not answer.
    std::array<std::optional<QString>, slots> canonical;
    std::array<bool, slots> heard{};
    // The folders still awaited. foldersChecked runs when it reaches zero.
    std::size_t left = 0;
};

void FilesProvider::refreshFolders() {
    // At most one look runs at a time; calls while one is pending, such as repeated items() calls,
    // do nothing.
    if (checkingFolders_)
        return;
    checkingFolders_ = true;
    // The look number lets answers from a look that timed out be dropped once a newer look has
    // begun.
    const std::uint64_t look = ++folderLook_;
    // Where the folders are: finding the screenshot folder looks into the
    // pictures folder, so it goes to that lane.
    pathLanes().run(
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), context_.get(),
        [source = folderSource_] { return source(); },
        [this, look](const Folders& where) {
            if (look == folderLook_ && checkingFolders_)
                checkFolders(look, where);
        },
        [this, look] {
            // The third callback runs when the lane does not answer. It ends the look so a later
            // refresh can start one, and keeps the folders already shown.
            if (look != folderLook_ || !checkingFolders_)
                return;
            qCWarning(lcFiles, "The folders of the files section are not answering; "
                               "the fan keeps the last ones");
            checkingFolders_ = false;
        });
}

void FilesProvider::checkFolders(std::uint64_t number, const Folders& where) {
    auto look = std::make_shared<FolderLook>();
    look->number = number;
    look->paths = {where.downloads, where.desktop, where.home,
                   where.screenshots.value_or(QString())};
    // Empty paths, such as a missing screenshots folder, are not awaited. With all four empty, the
    // look finishes at once.
    for (const QString& path : look->paths)
        look->left += path.isEmpty() ? 0 : 1;
    if (look->left == 0) {
        foldersChecked(*look);
        return;
    }
    const auto heard = [this, look](std::size_t slot, std::optional<QString> canonical) {
        // A late answer after "not answering" is not heard twice.
        if (look->number != folderLook_ || !checkingFolders_ || look->heard[slot])
            return;
        look->heard[slot] = true;
        look->canonical[slot] = std::move(canonical);
        // A slot that does not answer is counted with no canonical form, so one silent folder
        // cannot keep the look open.
        if (--look->left == 0)
            foldersChecked(*look);
    };
    for (std::size_t slot = 0; slot < FolderLook::slots; ++slot) {
        const QString path = look->paths[slot];
        if (path.isEmpty())
            continue;
        pathLanes().run(
            path, context_.get(), [path] { return canonicalFolder(path); },
            [heard, slot](const QString& canonical) { heard(slot, canonical); },
            [heard, slot] { heard(slot, std::nullopt); });
    }
}

// The order is downloads, desktop, screenshots. Home is only used to drop a desktop that is the
// home folder.
void FilesProvider::foldersChecked(const FolderLook& look) {
    checkingFolders_ = false;
    std::vector<Folder> listed;
    QSet<QString> seen;
    const auto add = [&](FolderLook::Slot slot, const char* iconName) {
        const QString& path = look.paths[slot];
        const std::optional<QString>& canonical = look.canonical[slot];
        // A folder whose mount did not answer stays as the fan had it.
        const bool shownBefore = std::any_of(folders_.begin(), folders_.end(),
                                             [&](const Folder& f) { return f.path == path; });
        // An answered slot uses its canonical form, possibly empty. An unanswered slot keeps its
        // cleaned path only if it was already shown; otherwise it is left out.
        const QString key = canonical     ? *canonical
                            : shownBefore ? QDir::cleanPath(path)
                                          : QString();
        // Dedupes by key, so a screenshots folder that resolves to the downloads folder is listed
        // once, under downloads.
        if (key.isEmpty() || seen.contains(key))
            return;
        seen.insert(key);
        listed.push_back({path, QLatin1String(iconName)});
    };
    add(FolderLook::downloads, "folder-download");
    // A desktop that is the home folder is no desktop.
    const auto& desktop = look.canonical[FolderLook::desktop];
    const auto& home = look.canonical[FolderLook::home];
    // The comparison needs both canonical forms, so an unanswered desktop or home keeps the
    // desktop in the list.
    if (!(desktop && home && *desktop == *home))
        add(FolderLook::desktop, "user-desktop");
    add(FolderLook::screenshots, "folder-pictures");
    // An unchanged list does not call changed().
    if (listed == folders_)
        return;
    folders_ = std::move(listed);
    changed();
}

std::vector<MenuItem> FilesProvider::items() {
    // Starts a fresh look but returns the folders known now; new ones arrive later through
    // changed().
    refreshFolders();
    std::vector<MenuItem> items;
    for (const Folder& folder : folders_)
        items.push_back(folderItem(folder));
    // Files follow the folders, capped at filesShown.
    for (std::size_t i = 0; i < entries_.size() && i < filesShown; ++i)
        items.push_back(fileItem(entries_[i]));
    return items;
}

MenuItem FilesProvider::folderItem(const Folder& folder) {
    MenuItem item(QFileInfo(folder.path).fileName(),
                  MenuItem::Icon::image(themeIcon(folder.iconName)));
    Desktop& desktop = desktop_;
    const QUrl url = QUrl::fromLocalFile(folder.path);
    // The actions hold desktop_ by reference, so it must outlive the returned items.
    item.action = [&desktop, url] { desktop.open(url); };
    return item;
}

MenuItem FilesProvider::fileItem(const Entry& entry) {
    MenuItem item(entry.name, MenuItem::Icon::image(entry.icon));
    item.sublabel = entry.parentName;
    Desktop& desktop = desktop_;
    const QUrl url = entry.url;
    item.action = [&desktop, url] { desktop.open(url); };
    // Reveal passes the local path, while Open passes the URL.
    item.menuActions = {MenuAction(QStringLiteral("Open"), [&desktop, url] { desktop.open(url); }),
                        MenuAction(QStringLiteral("Reveal in Files"),
                                   [&desktop, url] { desktop.reveal(url.toLocalFile()); })};
    return item;
}

} // namespace vellaro
