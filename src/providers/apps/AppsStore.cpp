/*
 * Loads and saves the pinned-apps configuration as a JSON file. Defaults come from a callback
 * whenever the file is missing, unreadable, undecodable or newer than the supported version. A
 * broken or too-new file is marked refused before the defaults are returned, so that save() leaves
 * it to JsonFile::write to set the file aside.
 */
#include "providers/apps/AppsStore.h"

#include "model/Logging.h"
#include "platform/apps/AppCatalog.h"
#include "platform/apps/DesktopFavorites.h"
#include "platform/session/JsonFile.h"
#include "platform/session/UserFolders.h"

#include <QDir>
#include <QFileInfo>

namespace vellaro {

AppsStore::AppsStore(QString filePath, Defaults defaults)
    : file_(std::move(filePath), JsonFile::maximumSize), defaults_(std::move(defaults)) {
    // An empty path means no data folder was found; save() then logs instead of writing.
    if (!file_.path().isEmpty())
        QDir().mkpath(QFileInfo(file_.path()).absolutePath()); // a failure shows at the first save
}

QString AppsStore::defaultFilePath() {
    const QString folder = dataFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/apps.json");
}

AppsStore::Defaults AppsStore::desktopDefaults(const AppCatalog& catalog) {
    // The catalog is captured by value, so the defaults can be computed later, when a load needs
    // them.
    return [catalog] {
        const DesktopFavorites favorites(catalog);
        std::vector<DesktopEntry> entries = favorites.favorites(6);
        // When no favourites come back, the default handlers are pinned instead.
        if (entries.empty())
            entries = favorites.defaultHandlers();
        std::vector<PinnedApp> pins;
        for (const DesktopEntry& entry : entries)
            pins.push_back({entry.id, entry.name, entry.path});
        return pins;
    };
}

AppsConfiguration AppsStore::load() {
    const JsonFile::ReadResult read = JsonFile::read(file_);
    if (read.status == JsonFile::ReadStatus::missing)
        return defaultConfiguration();
    QString error = read.error;
    std::optional<AppsConfiguration> decoded;
    if (read.status == JsonFile::ReadStatus::ok)
        decoded = AppsConfiguration::fromJson(read.object, &error);
    // This is reached both for an unreadable file, where decoding was never tried, and for a file
    // that failed to decode; the log message says which.
    if (!decoded) {
        qCCritical(lcPersistence).noquote()
            << (read.status == JsonFile::ReadStatus::unreadable
                    ? QStringLiteral("apps.json cannot be read: %1")
                    : QStringLiteral("Failed to decode apps.json: %1"))
                   .arg(error);
        // The found file is marked refused before falling back, so the next save does not simply
        // write over it.
        file_.refuseFoundFile();
        return defaultConfiguration();
    }
    // A file in a newer format is not downgraded: it is refused like a broken one and defaults are
    // used.
    if (decoded->version > AppsConfiguration::currentVersion) {
        qCCritical(lcPersistence).noquote()
            << QStringLiteral("apps.json version %1 is newer than supported; using defaults")
                   .arg(decoded->version);
        file_.refuseFoundFile();
        return defaultConfiguration();
    }
    return *decoded;
}

void AppsStore::save(const AppsConfiguration& configuration) {
    if (file_.path().isEmpty()) {
        qCCritical(lcPersistence) << "Failed to save apps.json: there is no data folder";
        return;
    }
    QString error;
    // A refused file holds pins the user may still want: it is set aside
    // first, and while it cannot be nothing is written.
    if (!JsonFile::write(file_, configuration.toJson(), &error))
        qCCritical(lcPersistence).noquote()
            << QStringLiteral("Failed to save apps.json: %1").arg(error);
}

AppsConfiguration AppsStore::defaultConfiguration() const {
    // Without a defaults callback, the configuration starts with no pins.
    return AppsConfiguration{AppsConfiguration::currentVersion,
                             defaults_ ? defaults_() : std::vector<PinnedApp>{}};
}

} // namespace vellaro
