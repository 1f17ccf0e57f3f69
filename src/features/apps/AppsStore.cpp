/*
 * Loads and saves the pinned apps in apps.json. readPins reads the file through the versioned
 * reader with AppsConfiguration's decoder. load hands the saver what it returned and whether a
 * file was refused. save passes the configuration as JSON to MergingJsonSave. The format built
 * here reads the file back as pins and merges the pinned list by bundle ID, keeping this copy's
 * other fields. setTakeIn decodes what the saver reports back before passing it on.
 */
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

namespace {

// The pins in the file, or why it cannot be used: nothing and no reason when
// there is no file.
std::optional<AppsConfiguration> readPins(KeptFile& file, QString* problem) {
    return readVersionedJson(file, QStringLiteral("apps.json"), AppsConfiguration::currentVersion,
                             QStringLiteral("defaults"), &AppsConfiguration::fromJson, problem);
}

// An object that does not decode counts as no pins, so a broken base or broken file contents reads
// as an empty list in the merge instead of stopping it.
std::vector<PinnedApp> pinsOf(const QJsonObject& object) {
    const auto decoded = AppsConfiguration::fromJson(object, nullptr);
    return decoded ? decoded->pinned : std::vector<PinnedApp>{};
}

// The reader re-encodes the file's pins through toJson, so the merge compares objects of the same
// shape this copy writes; a missing or unusable file gives nothing.
MergingJsonSave::Format appsFormat() {
    return {QStringLiteral("apps.json"), QJsonDocument::Indented,
            [](KeptFile& file, QString* problem) -> std::optional<QJsonObject> {
                if (const auto saved = readPins(file, problem))
                    return saved->toJson();
                return std::nullopt;
            },
            [](const QJsonObject& base, const QJsonObject& ours, const QJsonObject& theirs) {
                // Ours falls back to the current version with no pins when it does not decode;
                // only `pinned` is merged three ways, keyed by bundle ID, and every other field
                // comes from ours.
                AppsConfiguration merged = AppsConfiguration::fromJson(ours).value_or(
                    AppsConfiguration{AppsConfiguration::currentVersion, {}});
                merged.pinned = mergeKeyedLists(pinsOf(base), merged.pinned, pinsOf(theirs),
                                                [](const PinnedApp& pin) { return pin.bundleID; });
                return merged.toJson();
            }};
}

} // namespace

AppsStore::AppsStore(QString filePath, Defaults defaults, Scheduler* scheduler)
    : file_(filePath, JsonFile::maximumSize), defaults_(std::move(defaults)),
      saver_(std::make_unique<MergingJsonSave>(KeptFile(filePath, JsonFile::maximumSize),
                                               appsFormat(), scheduler)) {
    if (!file_.path().isEmpty())
        QDir().mkpath(QFileInfo(file_.path()).absolutePath()); // a failure shows at the first save
}

// An empty folder gives an empty path, which save later refuses with a logged error.
QString AppsStore::defaultFilePath() {
    const QString folder = dataFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/apps.json");
}

AppsStore::Defaults AppsStore::desktopDefaults(const AppCatalog& catalog) {
    // The catalog is captured by value, so the favourites are read only when defaultConfiguration
    // calls this, not when the store is made.
    return [catalog] {
        const DesktopFavorites favorites(catalog);
        std::vector<DesktopEntry> entries = favorites.favorites(6);
        // With no favourites, the desktop's default programs are pinned instead; each pin takes
        // the entry's ID, name and path.
        if (entries.empty())
            entries = favorites.defaultHandlers();
        std::vector<PinnedApp> pins;
        for (const DesktopEntry& entry : entries)
            pins.push_back({entry.id, entry.name, entry.path});
        return pins;
    };
}

AppsConfiguration AppsStore::load() {
    QString problem;
    std::optional<AppsConfiguration> found = readPins(file_, &problem);
    // A problem is logged but still falls back to the defaults; no file at all gives neither pins
    // nor a problem.
    if (!problem.isEmpty())
        qCCritical(lcPersistence).noquote() << problem;
    const AppsConfiguration loaded = found ? *found : defaultConfiguration();
    saver_->loaded(loaded.toJson(), file_.hasRefusedFile());
    return loaded;
}

void AppsStore::save(const AppsConfiguration& configuration) {
    // With no data folder, nothing is queued for the saver.
    if (file_.path().isEmpty()) {
        qCCritical(lcPersistence) << "Failed to save apps.json: there is no data folder";
        return;
    }
    saver_->save(configuration.toJson());
}

void AppsStore::setTakeIn(std::function<void(const AppsConfiguration&)> takeIn) {
    saver_->setTakeIn([takeIn = std::move(takeIn)](const QJsonObject& object) {
        // Objects that fail to decode are dropped, so takeIn only ever receives a decoded
        // configuration.
        if (const auto decoded = AppsConfiguration::fromJson(object, nullptr))
            takeIn(*decoded);
    });
}

AppsConfiguration AppsStore::defaultConfiguration() const {
    // Without a defaults function, the first configuration has no pins.
    return AppsConfiguration{AppsConfiguration::currentVersion,
                             defaults_ ? defaults_() : std::vector<PinnedApp>{}};
}

} // namespace vellaro
