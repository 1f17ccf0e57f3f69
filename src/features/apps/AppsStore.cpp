#include "features/apps/AppsStore.h"

#include "core/KeyedListMerge.h"
#include "model/Logging.h"
#include "platform/apps/AppCatalog.h"
#include "platform/apps/DesktopFavorites.h"
#include "platform/keptfiles/JsonFile.h"
#include "platform/keptfiles/MergingJsonSave.h"
#include "platform/keptfiles/UserFolders.h"
#include "platform/keptfiles/VersionedJsonRead.h"

#include <QDir>
#include <QFileInfo>

namespace vellaro {

AppsStore::AppsStore(QString filePath, Defaults defaults)
    : file_(std::move(filePath), JsonFile::maximumSize), defaults_(std::move(defaults)) {
    if (!file_.path().isEmpty())
        QDir().mkpath(QFileInfo(file_.path()).absolutePath()); // a failure shows at the first save
}

QString AppsStore::defaultFilePath() {
    const QString folder = dataFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/apps.json");
}

AppsStore::Defaults AppsStore::desktopDefaults(const AppCatalog& catalog) {
    return [catalog] {
        const DesktopFavorites favorites(catalog);
        std::vector<DesktopEntry> entries = favorites.favorites(6);
        if (entries.empty())
            entries = favorites.defaultHandlers();
        std::vector<PinnedApp> pins;
        for (const DesktopEntry& entry : entries)
            pins.push_back({entry.id, entry.name, entry.path});
        return pins;
    };
}

namespace {

// The pins in the file, or why it cannot be used: nothing and no reason when
// there is no file.
std::optional<AppsConfiguration> readPins(KeptFile& file, QString* problem) {
    return readVersionedJson(file, QStringLiteral("apps.json"), AppsConfiguration::currentVersion,
                             QStringLiteral("defaults"), &AppsConfiguration::fromJson, problem);
}

} // namespace

AppsConfiguration AppsStore::load() {
    QString problem;
    std::optional<AppsConfiguration> found = readPins(file_, &problem);
    if (!problem.isEmpty())
        qCCritical(lcPersistence).noquote() << problem;
    lastSynced_ = found ? *found : defaultConfiguration();
    return lastSynced_;
}

AppsConfiguration AppsStore::save(const AppsConfiguration& configuration) {
    if (file_.path().isEmpty()) {
        qCCritical(lcPersistence) << "Failed to save apps.json: there is no data folder";
        return configuration;
    }
    AppsConfiguration merged = configuration;
    const auto merge = [&](QString* problem) {
        if (const std::optional<AppsConfiguration> saved = readPins(file_, problem))
            merged.pinned = mergeKeyedLists(lastSynced_.pinned, configuration.pinned, saved->pinned,
                                            [](const PinnedApp& pin) { return pin.bundleID; });
        return merged.toJson();
    };
    if (!MergingJsonSave::write(file_, QStringLiteral("apps.json"), configuration.toJson(), merge,
                                QJsonDocument::Indented))
        return configuration;
    lastSynced_ = merged;
    return merged;
}

AppsConfiguration AppsStore::defaultConfiguration() const {
    return AppsConfiguration{AppsConfiguration::currentVersion,
                             defaults_ ? defaults_() : std::vector<PinnedApp>{}};
}

} // namespace vellaro
