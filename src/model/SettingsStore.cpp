/*
 * Owns the live settings and saves them through a KeptSaver. Each change goes through update(),
 * which applies the edit, tags every changed top-level key with a rising change number, asks the
 * saver for a save and runs notify(). The saver takes its work from snapshot(): a closure that
 * rereads the file, lays over it the changes other copies left at quit and then this copy's
 * changed keys, and writes the result. Its answer, back from the event loop, calls saved() or
 * saveFailed(). saved() keeps only keys changed after the snapshot and takes into the live record
 * whatever other copies had written.
 */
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
#include <QJsonDocument>
#include <QThread>

#include <utility>

namespace vellaro {

namespace {

// Joined to the folder given to the constructor.
const QString fileName = QStringLiteral("settings.json");

// Observers that keep changing the settings get this many rounds of
// notifications per change before the store stops delivering.
constexpr int maximumNotificationRounds = 8;

// Only logs; the call still goes ahead. Without a QCoreApplication nothing is checked.
void checkMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        qCCritical(lcPersistence) << "SettingsStore used off the main thread";
}

// A settings file of a newer version, which `merged` (written back) keeps
// but for `keys` this copy changed: says where this copy's value replaces
// something of that version's that this one cannot show.
void sayReplacedOfNewer(const QJsonObject& onDisk, const VellaroSettings& decoded,
                        const QStringList& keys) {
    // When encoding fails, every key counts as replaced.
    const auto encoded = decoded.toJson();
    QStringList replaced;
    for (const QString& key : keys) {
        // Each key is checked alone as a one-key object, so keepsEverything compares just that
        // key's value, at any depth.
        const QJsonObject before{{key, onDisk.value(key)}};
        if (!encoded || !keepsEverything(before, QJsonObject{{key, encoded->value(key)}}))
            replaced << key;
    }
    if (replaced.isEmpty())
        return;
    qCWarning(lcPersistence).noquote()
        << QStringLiteral("settings.json is of a newer version (%1): this copy's change to %2 "
                          "replaces what that version kept there and this one cannot show; "
                          "everything else it wrote stays")
               .arg(decoded.version)
               .arg(replaced.join(QStringLiteral(", ")));
}

// What to write: the file as it is now with the changes copies kept beside
// it at quit, then `keys` changed here, laid over it (`ours` when the file is
// missing); empty when it cannot be used (it is then due to be set aside).
std::optional<QJsonObject> mergedWithFile(KeptFile& file, const QJsonObject& ours,
                                          const QStringList& keys, const QJsonObject& lastSynced,
                                          const QList<QByteArray>& pending) {
    const JsonFile::ReadResult read = JsonFile::read(file);
    // A missing file is treated as already holding ours, so the merge below starts from this
    // copy's content.
    QJsonObject onDisk = read.status == JsonFile::ReadStatus::missing ? ours : read.object;
    // refuseFoundFile marks the file to be set aside; the caller then writes ours alone.
    if (read.status == JsonFile::ReadStatus::unreadable) {
        qCWarning(lcPersistence).noquote()
            << "settings.json cannot be used (" + read.error + "); it will be moved aside";
        file.refuseFoundFile();
        return std::nullopt;
    }
    // Each pending entry has the leftOver() shape {"lastSynced", "ours"}. Its changed keys are
    // laid over the file in list order, before this copy's keys.
    for (const QByteArray& bytes : pending) {
        // Bytes that do not parse give an empty object, so that entry contributes no keys.
        const QJsonObject left = QJsonDocument::fromJson(bytes).object();
        const QJsonObject synced = left.value(QStringLiteral("lastSynced")).toObject();
        const QJsonObject theirs = left.value(QStringLiteral("ours")).toObject();
        onDisk = withChangesOver(onDisk, changedKeys(synced, theirs), synced, theirs);
    }
    // Laid last, so this copy's value wins for every key it changed, except entry lists, which
    // mergedSettingsValue combines.
    const QJsonObject merged = withChangesOver(onDisk, keys, lastSynced, ours);
    QString error;
    // Decoding checks that the merged content is usable; a failure sets the file aside just as an
    // unreadable file is.
    const std::optional<VellaroSettings> decoded = VellaroSettings::fromJson(merged, &error);
    if (!decoded) {
        qCWarning(lcPersistence).noquote()
            << "settings.json cannot be used (" + error + "); it will be moved aside";
        file.refuseFoundFile();
        return std::nullopt;
    }
    // A newer version's content is returned undecoded and unmigrated, so the fields this version
    // does not model stay as that version wrote them.
    if (decoded->version > VellaroSettings::currentVersion) {
        // Written back as that version wrote it, but for what changed here.
        sayReplacedOfNewer(onDisk, *decoded, keys);
        return merged;
    }
    // Re-encoding the migrated record puts the merged content into this version's form;
    // unknownSettingsKeys(merged) adds back the top-level keys this version does not know. If
    // encoding fails, ours is written instead.
    const auto encoded = decoded->migrated().toJson();
    if (!encoded)
        return ours;
    return vellaro::withUnknownKeys(*encoded, unknownSettingsKeys(merged));
}

void logSaveFailure(const QString& why) {
    qCCritical(lcPersistence).noquote() << "Failed to save settings.json:" << why;
}

} // namespace

// An empty folder gives an empty path, which load() and update() treat as nowhere to save. load()
// runs before the saver exists; the KeptFile is then moved into the saver. The hooks capture
// `this`, and saver_ is owned by the store.
SettingsStore::SettingsStore(const QString& folder, Notifications& notifications, QObject* parent,
                             Scheduler* scheduler)
    : QObject(parent), notifications_(notifications) {
    KeptFile file(folder.isEmpty() ? QString() : QDir(folder).filePath(fileName),
                  JsonFile::maximumSize);
    load(file);
    saver_ = std::make_unique<KeptSaver>(
        std::move(file), scheduler,
        KeptSaver::Hooks{[this] { return snapshot(); }, [this] { return leftOver(); }});
}

// Waits, up to KeptSaver's bound, for queued changes to reach the file while the members the hooks
// read still exist.
SettingsStore::~SettingsStore() {
    finishSaving();
}

bool SettingsStore::finishSaving() {
    return saver_->finish();
}

void SettingsStore::load(KeptFile& file) {
    if (file.path().isEmpty()) {
        qCWarning(lcPersistence) << "No data folder (HOME is not set): settings will not be saved";
        return;
    }
    // The result is ignored on purpose; a missing folder then fails at the first write.
    QDir().mkpath(QFileInfo(file.path()).absolutePath()); // a failure shows at the first save
    const JsonFile::ReadResult read = JsonFile::read(file);
    if (read.status == JsonFile::ReadStatus::missing)
        return;
    QString error = read.error;
    std::optional<VellaroSettings> decoded;
    // Any status other than missing or ok leaves decoded empty, with read.error as the reason.
    if (read.status == JsonFile::ReadStatus::ok)
        decoded = VellaroSettings::fromJson(read.object, &error);
    if (!decoded) {
        // Whole-file rejection: defaults now, and the file is kept for the
        // user instead of being overwritten by the first change.
        qCWarning(lcPersistence).noquote()
            << "settings.json cannot be used (" + error +
                   "); starting with defaults; it will be moved aside before the first save";
        // settings_ keeps its defaults, and lastSynced_ stays empty.
        file.refuseFoundFile();
        return;
    }
    // A newer version's file too: every save lays only what changed here
    // over it, so all it holds that this version does not know stays.
    settings_ = decoded->migrated();
    unknownKeys_ = unknownSettingsKeys(read.object);
    // The raw file as read, not the migrated encoding, is the base the first save merges entry
    // lists against.
    lastSynced_ = read.object;
}

QJsonObject SettingsStore::withUnknownKeys(const QJsonObject& encoded) const {
    return vellaro::withUnknownKeys(encoded, unknownKeys_);
}

// Runs on the main thread. Everything the worker needs is captured by value, and `this` is used
// only inside the answers the closure returns.
KeptSaver::Save SettingsStore::snapshot() {
    QString error;
    const auto encoded = settings_.toJson(&error);
    if (!encoded) {
        saveFailed(error);
        // The failure is reported now, and the closure handed over does no file work.
        return [](KeptFile&, const QList<QByteArray>&) { return KeptSaver::Outcome{}; };
    }
    return [this, ours = withUnknownKeys(*encoded), keys = unsaved_.keys(),
            lastSynced = lastSynced_,
            mark = changes_](KeptFile& file, const QList<QByteArray>& pending) {
        QJsonObject object = ours;
        // A file refused now, or earlier, is set aside by the write.
        if (!file.hasRefusedFile()) {
            if (const auto merged = mergedWithFile(file, ours, keys, lastSynced, pending))
                object = *merged;
        }
        QString error;
        if (!JsonFile::write(file, object, &error)) {
            // Said here, as no answer is heard after quit.
            logSaveFailure(error);
            // Already logged above, so the answer posts the failure without logging it again.
            return KeptSaver::Outcome{false, [this, error] { saveFailed(error, false); }};
        }
        // Hands back what was written, what was snapshotted and the mark, so saved() can tell
        // other copies' changes from later local ones.
        return KeptSaver::Outcome{true, [this, object, ours, mark] { saved(object, ours, mark); }};
    };
}

// Kept beside the file at quit when a save did not land. mergedWithFile replays it as a pending
// entry on a later save. Empty when encoding fails.
QByteArray SettingsStore::leftOver() const {
    const auto encoded = settings_.toJson();
    if (!encoded)
        return {};
    return QJsonDocument(QJsonObject{{QStringLiteral("lastSynced"), lastSynced_},
                                     {QStringLiteral("ours"), withUnknownKeys(*encoded)}})
        .toJson(QJsonDocument::Compact);
}

void SettingsStore::saved(const QJsonObject& written, const QJsonObject& handed,
                          std::uint64_t mark) {
    // Clearing both flags lets the next failure be posted and told again.
    saveFailure_.reset();
    saveFailureTold_ = false;
    QStringList since;
    for (auto it = unsaved_.begin(); it != unsaved_.end();) {
        // Example: with mark 3, a key tagged 4 was changed after the snapshot and stays unsaved; a
        // key tagged 2 is erased.
        if (it.value() > mark) {
            since << it.key();
            ++it;
        } else {
            it = unsaved_.erase(it);
        }
    }
    // The written content becomes the base for the next merge.
    lastSynced_ = written;
    const auto encoded = settings_.toJson();
    if (!encoded)
        return;
    const QJsonObject current = withUnknownKeys(*encoded);
    // What changed here since the snapshot, laid over what the save wrote.
    const QJsonObject live = withChangesOver(written, since, handed, current);
    // Equal means nothing arrived from other copies, so there is nothing to take in.
    if (live == current)
        return;
    QString error;
    const std::optional<VellaroSettings> decoded = VellaroSettings::fromJson(live, &error);
    // If the content does not decode, the live record is left as it is.
    if (!decoded)
        return;
    // Stored first so takeInSavedByOthers can hold it while an edit is running.
    savedByOthers_ = {decoded->migrated(), unknownSettingsKeys(live)};
    takeInSavedByOthers();
}

void SettingsStore::saveFailed(const QString& why, bool log) {
    if (log)
        logSaveFailure(why);
    // Later failures in the same run are only logged, not posted again.
    if (saveFailure_)
        return; // told when it began
    saveFailure_ = why;
    notifications_.post(QLatin1String(settingsSaveFailedNotification), this);
}

std::optional<QString> SettingsStore::takeUntoldSaveFailure() {
    // std::exchange returns the old flag and sets it, so the reason is given once per run of
    // failures.
    if (!saveFailure_ || std::exchange(saveFailureTold_, true))
        return std::nullopt;
    return saveFailure_;
}

void SettingsStore::takeInSavedByOthers() {
    // While an edit runs, the stored record waits rather than replacing the record under the edit.
    if (!savedByOthers_ || editing_)
        return;
    // Replaces the record and the unknown keys wholesale; any local edits since the save are
    // already laid into it by saved().
    settings_ = savedByOthers_->first;
    unknownKeys_ = savedByOthers_->second;
    savedByOthers_.reset();
    // During notify, the round loop delivers this change.
    if (notifying_) {
        changedWhileNotifying_ = true;
        return;
    }
    notify();
}

SettingsStore::ObserverToken SettingsStore::addObserver(Observer observer) {
    checkMainThread();
    // Tokens start at 1 and only increase.
    const ObserverToken token = nextToken_++;
    observers_.add(token, std::move(observer));
    return token;
}

void SettingsStore::removeObserver(ObserverToken token) {
    observers_.remove(token);
}

void SettingsStore::update(const Edit& edit) {
    checkMainThread();
    // The outer update's before-and-after diff covers the nested edit's keys, so it is neither
    // counted nor saved separately.
    if (editing_) {
        // An edit that changes the store again: the outer change saves and
        // notifies once, never with the record half edited.
        qCWarning(lcPersistence) << "A settings edit changed the settings store itself";
        edit(settings_);
        return;
    }
    editing_ = true;
    // If either encoding fails, no keys are tagged, but a save is still requested.
    const auto before = settings_.toJson();
    edit(settings_);
    const auto after = settings_.toJson();
    editing_ = false;
    if (before && after) {
        // The counter rises even when no key differs. Each changed key takes the new number,
        // replacing its older tag.
        ++changes_;
        for (const QString& key : changedKeys(*before, *after))
            unsaved_.insert(key, changes_);
    }
    // With no folder, every update reaches saveFailed, which logs each time and posts only once.
    if (saver_->path().isEmpty())
        saveFailed(QStringLiteral("there is no data folder"));
    else
        saver_->changed();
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
    // Runs at most maximumNotificationRounds passes. rounds becomes 1 after the first pass, and
    // the eighth pass stops the loop.
    do {
        changedWhileNotifying_ = false;
        observers_.notify();
        // Posted after the observers in each pass.
        notifications_.post(QString::fromLatin1(settingsDidChangeNotification), this);
    } while (changedWhileNotifying_ && ++rounds < maximumNotificationRounds);
    // The last change is saved, but observers and the hub have not heard of it.
    if (changedWhileNotifying_) {
        qCWarning(lcPersistence) << "Settings observers kept changing the settings; stopped"
                                 << "notifying after" << maximumNotificationRounds << "rounds";
    }
    changedWhileNotifying_ = false;
    notifying_ = false;
}

// Each edit takes a copy of the record: an argument may refer into the live one.

void SettingsStore::setHotKey(const KeyStroke& stroke) {
    // The edit works on a copy of s, so a stroke that refers into the live record is read before
    // the record is overwritten.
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
    // With a section that is not shown, the only effect is that the shown sections become the
    // custom list.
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
    // restoreAction forwards here.
    update([&](VellaroSettings& s) { s = withActionUnhidden(s, identifier); });
}

void SettingsStore::addClipboardExclusions(const QStringList& bundleIdentifiers) {
    update([&](VellaroSettings& s) { s = withClipboardExclusions(s, bundleIdentifiers); });
}

void SettingsStore::removeClipboardExclusion(const QString& bundleIdentifier) {
    // Each clipboard edit follows the same path: it is saved and notified even when the list does
    // not change.
    update([&](VellaroSettings& s) { s = withoutClipboardExclusion(s, bundleIdentifier); });
}

} // namespace vellaro
