#include "model/SettingsStore.h"

#include "model/ActionEdits.h"
#include "model/ClipboardEdits.h"
#include "model/Logging.h"
#include "model/PreferenceEdits.h"
#include "model/PresetEdits.h"
#include "model/SectionEdits.h"
#include "model/SettingsFileMerge.h"
#include "platform/keptfiles/JsonFile.h"
#include "platform/session/Notifications.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <utility>

namespace vellaro {

namespace {

const QString fileName = QStringLiteral("settings.json");

// Observers that keep changing the settings get this many rounds of
// notifications per change before the store stops delivering.
constexpr int maximumNotificationRounds = 8;

void checkMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        qCCritical(lcPersistence) << "SettingsStore used off the main thread";
}

} // namespace

SettingsStore::SettingsStore(const QString& folder, Notifications& notifications, QObject* parent)
    : QObject(parent), notifications_(notifications),
      file_(folder.isEmpty() ? QString() : QDir(folder).filePath(fileName), JsonFile::maximumSize) {
    load();
}

SettingsStore::~SettingsStore() = default;

void SettingsStore::load() {
    if (file_.path().isEmpty()) {
        qCWarning(lcPersistence) << "No data folder (HOME is not set): settings will not be saved";
        return;
    }
    QDir().mkpath(QFileInfo(file_.path()).absolutePath()); // a failure shows at the first save
    const JsonFile::ReadResult read = JsonFile::read(file_);
    if (read.status == JsonFile::ReadStatus::missing)
        return;
    QString error = read.error;
    std::optional<VellaroSettings> decoded;
    if (read.status == JsonFile::ReadStatus::ok)
        decoded = VellaroSettings::fromJson(read.object, &error);
    if (!decoded) {
        // Whole-file rejection: defaults now, and the file is kept for the
        // user instead of being overwritten by the first change.
        qCWarning(lcPersistence).noquote()
            << "settings.json cannot be used (" + error +
                   "); starting with defaults; it will be moved aside before the first save";
        file_.refuseFoundFile();
        return;
    }

    settings_ = decoded->migrated();
    unknownKeys_ = unknownSettingsKeys(read.object);
    lastSynced_ = read.object;
    if (decoded->version > VellaroSettings::currentVersion) {
        // A newer version's file keeps its version and its unknown top-level
        // keys when written back; when even that would drop something (say a
        // new key inside a preset), the original is kept aside as well.
        const auto encoded = decoded->toJson();
        if (!encoded || !keepsEverything(read.object, withUnknownKeys(*encoded))) {
            qCWarning(lcPersistence).noquote()
                << QStringLiteral("settings.json is of a newer version (%1); it will be moved "
                                  "aside before the first save")
                       .arg(decoded->version);
            file_.refuseFoundFile();
        }
    }
}

QJsonObject SettingsStore::withUnknownKeys(const QJsonObject& encoded) const {
    return vellaro::withUnknownKeys(encoded, unknownKeys_);
}

void SettingsStore::save() {
    QString error;
    const auto encoded = settings_.toJson(&error);
    if (!encoded) {
        saveFailed(error);
        return;
    }
    if (file_.path().isEmpty()) {
        saveFailed(QStringLiteral("there is no data folder"));
        return;
    }
    // Without it (another copy stopped while saving), the merge below still
    // keeps all but what that copy is writing right now.
    const auto lock = file_.lockForSave();
    QJsonObject object = withUnknownKeys(*encoded);
    const QJsonObject ours = object;
    // A file refused now, or earlier, is set aside by the write.
    if (!file_.hasRefusedFile()) {
        if (const std::optional<QJsonObject> merged = mergedWithFile(object))
            object = *merged;
    }
    if (!JsonFile::write(file_, object, &error)) {
        saveFailed(error);
        return;
    }
    unsaved_.clear();
    // Until what other copies saved is taken in, the live record still
    // stands on this copy's own.
    lastSynced_ = savedByOthers_ ? ours : object;
    saveFailure_.reset();
    saveFailureTold_ = false;
}

void SettingsStore::saveFailed(const QString& why) {
    qCCritical(lcPersistence).noquote() << "Failed to save settings.json:" << why;
    if (saveFailure_)
        return; // told when it began
    saveFailure_ = why;
    notifications_.post(QLatin1String(settingsSaveFailedNotification), this);
}

std::optional<QString> SettingsStore::takeUntoldSaveFailure() {
    if (!saveFailure_ || std::exchange(saveFailureTold_, true))
        return std::nullopt;
    return saveFailure_;
}

std::optional<QJsonObject> SettingsStore::mergedWithFile(const QJsonObject& ours) {
    const JsonFile::ReadResult read = JsonFile::read(file_);
    if (read.status == JsonFile::ReadStatus::missing)
        return ours;
    QString error = read.error;
    QJsonObject merged = read.object;
    for (const QString& key : std::as_const(unsaved_)) {
        if (ours.contains(key))
            merged.insert(key, mergedSettingsValue(key, lastSynced_.value(key), ours.value(key),
                                                   read.object.value(key)));
        else
            merged.remove(key);
    }
    std::optional<VellaroSettings> decoded;
    if (read.status == JsonFile::ReadStatus::ok)
        decoded = VellaroSettings::fromJson(merged, &error);
    if (!decoded) {
        qCWarning(lcPersistence).noquote()
            << "settings.json cannot be used (" + error + "); it will be moved aside";
        file_.refuseFoundFile();
        return std::nullopt;
    }
    // A newer version's file: this copy's whole record, as before.
    if (decoded->version > VellaroSettings::currentVersion)
        return ours;
    const VellaroSettings saved = decoded->migrated();
    const auto encoded = saved.toJson();
    if (!encoded)
        return ours;
    const QJsonObject written = vellaro::withUnknownKeys(*encoded, unknownSettingsKeys(merged));
    if (written == ours) {
        savedByOthers_.reset();
        return ours;
    }
    // What another copy saved since becomes this copy's once the current
    // change is done: whoever changed it may still hold references into
    // the live record.
    savedByOthers_ = {saved, unknownSettingsKeys(merged)};
    QMetaObject::invokeMethod(this, &SettingsStore::takeInSavedByOthers, Qt::QueuedConnection);
    return written;
}

void SettingsStore::takeInSavedByOthers() {
    if (!savedByOthers_ || editing_)
        return;
    settings_ = savedByOthers_->first;
    unknownKeys_ = savedByOthers_->second;
    savedByOthers_.reset();
    if (const auto encoded = settings_.toJson())
        lastSynced_ = withUnknownKeys(*encoded);
    if (notifying_) {
        changedWhileNotifying_ = true;
        return;
    }
    notify();
}

SettingsStore::ObserverToken SettingsStore::addObserver(Observer observer) {
    checkMainThread();
    const ObserverToken token = nextToken_++;
    observers_.add(token, std::move(observer));
    return token;
}

void SettingsStore::removeObserver(ObserverToken token) {
    observers_.remove(token);
}

void SettingsStore::update(const Edit& edit) {
    checkMainThread();
    if (editing_) {
        // An edit that changes the store again: the outer change saves and
        // notifies once, never with the record half edited.
        qCWarning(lcPersistence) << "A settings edit changed the settings store itself";
        edit(settings_);
        return;
    }
    editing_ = true;
    const auto before = settings_.toJson();
    edit(settings_);
    const auto after = settings_.toJson();
    editing_ = false;
    if (before && after) {
        for (const QString& key : before->keys() + after->keys()) {
            if (before->value(key) != after->value(key))
                unsaved_.insert(key);
        }
    }
    save();
    if (notifying_) {
        // Saved already; the observers hear of it after the current round.
        changedWhileNotifying_ = true;
        return;
    }
    notify();
}

void SettingsStore::notify() {
    notifying_ = true;
    int rounds = 0;
    do {
        changedWhileNotifying_ = false;
        observers_.notify();
        notifications_.post(QString::fromLatin1(settingsDidChangeNotification), this);
    } while (changedWhileNotifying_ && ++rounds < maximumNotificationRounds);
    if (changedWhileNotifying_) {
        qCWarning(lcPersistence) << "Settings observers kept changing the settings; stopped"
                                 << "notifying after" << maximumNotificationRounds << "rounds";
    }
    changedWhileNotifying_ = false;
    notifying_ = false;
}

// Each edit takes a copy of the record: an argument may refer into the live one.

void SettingsStore::setHotKey(const KeyStroke& stroke) {
    update([&](VellaroSettings& s) { s = withHotKey(s, stroke); });
}

void SettingsStore::setMouseTriggerButton(std::int64_t button) {
    update([&](VellaroSettings& s) { s = withMouseTriggerButton(s, button); });
}

void SettingsStore::removeMouseTrigger() {
    update([](VellaroSettings& s) { s = withoutMouseTrigger(s); });
}

void SettingsStore::setTheme(ThemeChoice theme) {
    update([&](VellaroSettings& s) { s = withTheme(s, theme); });
}

void SettingsStore::setMaterial(MaterialChoice material) {
    update([&](VellaroSettings& s) { s = withMaterial(s, material); });
}

void SettingsStore::setScale(MenuScale scale) {
    update([&](VellaroSettings& s) { s = withScale(s, scale); });
}

void SettingsStore::setCustomColor(const QColor& color, RGBAColor VellaroSettings::*field) {
    update([&](VellaroSettings& s) { s = withCustomColor(s, color, field); });
}

void SettingsStore::setSubmenuOpen(const QString& label) {
    update([&](VellaroSettings& s) { s = withSubmenuOpen(s, label); });
}

void SettingsStore::setClipboardRetention(const QString& label) {
    update([&](VellaroSettings& s) { s = withClipboardRetention(s, label); });
}

void SettingsStore::setCustomSections(const std::vector<SectionKind>& sections) {
    update([&](VellaroSettings& s) { s = withCustomSections(s, sections); });
}

void SettingsStore::addSection(SectionKind section, const std::vector<SectionKind>& to) {
    update([&](VellaroSettings& s) { s = withSectionAdded(s, section, to); });
}

void SettingsStore::moveSection(SectionKind section, int step) {
    update([&](VellaroSettings& s) { s = withSectionMoved(s, section, step); });
}

void SettingsStore::removeSection(SectionKind section) {
    update([&](VellaroSettings& s) { s = withSectionRemoved(s, section); });
}

void SettingsStore::addPreset(const QString& name, const std::vector<SectionKind>& sections) {
    update([&](VellaroSettings& s) { s = withPresetAdded(s, name, sections); });
}

void SettingsStore::updatePreset(const QString& name, const std::vector<SectionKind>& sections) {
    update([&](VellaroSettings& s) { s = withPresetUpdated(s, name, sections); });
}

void SettingsStore::setActionOrder(const QStringList& order, const QStringList& appending) {
    update([&](VellaroSettings& s) { s = withActionOrder(s, order, appending); });
}

void SettingsStore::hideAction(const QString& identifier) {
    update([&](VellaroSettings& s) { s = withActionHidden(s, identifier); });
}

void SettingsStore::unhideAction(const QString& identifier) {
    update([&](VellaroSettings& s) { s = withActionUnhidden(s, identifier); });
}

void SettingsStore::addClipboardExclusions(const QStringList& bundleIdentifiers) {
    update([&](VellaroSettings& s) { s = withClipboardExclusions(s, bundleIdentifiers); });
}

void SettingsStore::removeClipboardExclusion(const QString& bundleIdentifier) {
    update([&](VellaroSettings& s) { s = withoutClipboardExclusion(s, bundleIdentifier); });
}

} // namespace vellaro
