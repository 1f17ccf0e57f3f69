/*
 * Finds the applications the desktop itself favours: pinned ones from GNOME's settings or KDE's
 * task manager, and default handlers named by mimeapps.list files plus one settings program. Both
 * paths turn each listed ID or path into a shown catalog entry through entryFor and drop repeats
 * by ID. Sources holds the environment readings, and environmentSources fills it from GSettings
 * and the XDG variables.
 */
#include "platform/apps/DesktopFavorites.h"

#include "platform/apps/FavoritesConfig.h"
#include "platform/session/GSettings.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace vellaro {

namespace {

// A configuration file's bytes, or none when it is missing, unreadable or
// larger than such a file ever is.
QByteArray configFile(const QString& path) {
    QFile file(path);
    // A missing or oversized file gives empty bytes, which the FavoritesConfig parsers read as
    // holding nothing; the read is capped as well, since the file can grow after its size is
    // checked.
    if (!file.open(QIODevice::ReadOnly) || file.size() > FavoritesConfig::maxFileSize)
        return {};
    return file.read(FavoritesConfig::maxFileSize);
}

// One handler at most per type, added in this order.
const QStringList handlerTypes = {
    QStringLiteral("x-scheme-handler/https"), QStringLiteral("x-scheme-handler/mailto"),
    QStringLiteral("text/plain"), QStringLiteral("text/calendar"), QStringLiteral("audio/mpeg")};

// Tried in order; only the first one found is added.
const QStringList settingsPrograms = {
    QStringLiteral("org.gnome.Settings"), QStringLiteral("gnome-control-center"),
    QStringLiteral("systemsettings"), QStringLiteral("xfce-settings-manager")};

} // namespace

DesktopFavorites::Sources DesktopFavorites::environmentSources() {
    Sources sources;
    sources.gnomeFavorites = []() -> std::optional<QStringList> {
        return GSettings::strings(QStringLiteral("org.gnome.shell"),
                                  QStringLiteral("favorite-apps"));
    };
    // The XDG Base Directory defaults: ~/.config for the home, /etc/xdg for the system folders.
    sources.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (sources.configHome.isEmpty())
        sources.configHome = QDir::homePath() + QStringLiteral("/.config");
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    sources.configDirs = dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // XDG_CURRENT_DESKTOP "ubuntu:GNOME" gives two names, each later used as
    // "<name>-mimeapps.list" in lower case.
    sources.desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return sources;
}

DesktopFavorites::DesktopFavorites(const AppCatalog& catalog, Sources sources)
    : catalog_(catalog), sources_(std::move(sources)) {}

std::optional<DesktopEntry> DesktopFavorites::entryFor(const QString& idOrPath) const {
    // An absolute path is read directly and counts only when the catalog would show it.
    if (idOrPath.startsWith(QLatin1Char('/'))) {
        std::optional<DesktopEntry> entry = catalog_.readFile(idOrPath);
        if (entry && catalog_.isShown(*entry))
            return entry;
        return std::nullopt;
    }
    QString id = idOrPath;
    // ".desktop" is 8 characters: "org.kde.dolphin.desktop" becomes "org.kde.dolphin".
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    return catalog_.find(id);
}

std::vector<DesktopEntry> DesktopFavorites::favorites(int limit) const {
    std::optional<QStringList> listed =
        sources_.gnomeFavorites ? sources_.gnomeFavorites() : std::nullopt;
    // KDE is read only when GNOME gives no list at all; an empty GNOME list stands and yields no
    // favourites.
    if (!listed)
        listed = kdeLaunchers();
    std::vector<DesktopEntry> found;
    if (!listed)
        return found;
    QSet<QString> taken;
    for (const QString& item : *listed) {
        // A limit of zero or less returns nothing.
        if (static_cast<int>(found.size()) >= limit)
            break;
        std::optional<DesktopEntry> entry = entryFor(item);
        // Items that are not shown or repeat an ID are skipped and do not count toward the limit.
        if (!entry || taken.contains(entry->id))
            continue;
        taken.insert(entry->id);
        found.push_back(std::move(*entry));
    }
    return found;
}

std::optional<QStringList> DesktopFavorites::kdeLaunchers() const {
    return FavoritesConfig::kdeLaunchers(configFile(
        sources_.configHome + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc")));
}

QStringList DesktopFavorites::mimeappsFiles() const {
    // Most important first: config home, system config folders, then each data folder's
    // applications; in each folder the desktop-specific files come before mimeapps.list, e.g.
    // ~/.config/gnome-mimeapps.list before ~/.config/mimeapps.list.
    QStringList folders{sources_.configHome};
    folders += sources_.configDirs;
    for (const QString& dir : catalog_.options().dataDirs)
        folders.append(dir + QStringLiteral("/applications"));
    QStringList files;
    for (const QString& folder : folders) {
        for (const QString& desktop : sources_.desktops)
            files.append(folder + QLatin1Char('/') + desktop.toLower() +
                         QStringLiteral("-mimeapps.list"));
        files.append(folder + QStringLiteral("/mimeapps.list"));
    }
    return files;
}

std::vector<DesktopEntry> DesktopFavorites::defaultHandlers() const {
    QList<QHash<QString, QStringList>> defaults;
    // A missing file gives an empty table, so the order of `defaults` stays that of mimeappsFiles.
    for (const QString& file : mimeappsFiles())
        defaults.append(FavoritesConfig::defaultApplications(configFile(file)));

    std::vector<DesktopEntry> found;
    QSet<QString> taken;
    const auto take = [&](std::optional<DesktopEntry> entry) {
        if (!entry || taken.contains(entry->id))
            return false;
        taken.insert(entry->id);
        found.push_back(std::move(*entry));
        return true;
    };
    for (const QString& type : handlerTypes) {
        // The first installed handler named by the most important file.
        std::optional<DesktopEntry> handler;
        // The first file naming the type decides, unless none of its IDs is shown; then the next
        // file naming it is tried.
        for (const auto& handlers : defaults) {
            const auto named = handlers.constFind(type);
            if (named == handlers.cend())
                continue;
            for (const QString& id : *named) {
                if ((handler = entryFor(id)))
                    break;
            }
            if (handler)
                break;
        }
        // A type with no handler, or one already taken for another type, adds nothing.
        take(std::move(handler));
    }
    for (const QString& id : settingsPrograms) {
        // Looked up by ID in the catalog directly, not through entryFor.
        if (std::optional<DesktopEntry> program = catalog_.find(id)) {
            take(std::move(program));
            break;
        }
    }
    return found;
}

} // namespace vellaro
