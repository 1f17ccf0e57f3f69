#pragma once

#include "core/ObserverList.h"
#include "model/KeyStroke.h"
#include "model/VellaroSettings.h"
#include "platform/keptfiles/KeptFile.h"
#include "platform/keptfiles/KeptSaver.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vellaro {

class Notifications;

// Posted on the app-wide hub after every change, with the store as object.
inline constexpr char settingsDidChangeNotification[] = "vellaroSettingsDidChange";
// Posted when saves begin to fail (again after one that worked), with the
// store as object: changes then apply but will not outlive the process.
inline constexpr char settingsSaveFailedNotification[] = "vellaroSettingsSaveFailed";

// The one owner of the live settings and this copy's only writer of
// settings.json. Every change runs one path: edit in place, hand the save
// over, call the observers in order, post "vellaroSettingsDidChange". The
// save runs off the main thread (KeptSaver): it reads the file again under
// its save lock and writes the top-level keys this copy changed over it (a
// list of strings merged with the file's by what each copy added and
// removed), so what another copy sharing the home saved since stays; it is
// taken in here when the save answers (from the event loop) and the
// observers hear of it. A file of a newer version is merged the same way:
// it keeps its version and everything this copy did not change, and where
// this copy's change replaces something that version wrote, the log says
// so. Main thread only.
class SettingsStore : public QObject {
    Q_OBJECT
public:
    using Edit = std::function<void(VellaroSettings&)>;
    using Observer = std::function<void()>;
    using ObserverToken = std::uint64_t;

    // `folder` holds settings.json; empty means there is nowhere to save (the
    // store then logs each failed save and keeps its settings in memory).
    // Reads the file once; writes nothing until the first change.
    // Without a scheduler, a save the lock refused is retried on Qt's timers.
    SettingsStore(const QString& folder, Notifications& notifications, QObject* parent = nullptr,
                  Scheduler* scheduler = nullptr);
    // finishSaving().
    ~SettingsStore() override;

    const VellaroSettings& settings() const { return settings_; }
    // Empty when there is no data folder.
    QString filePath() const { return saver_->path(); }

    // At quit: waits at most KeptSaver's bound for the changes to reach the
    // file; true when they did (else they wait beside it for the next save).
    bool finishSaving();

    // Observers run in the order they were added, after each save. One added
    // during a notification hears the next change on; one removed is never
    // called again. A change made by an observer is saved at once and
    // notified after the current round.
    ObserverToken addObserver(Observer observer);
    void removeObserver(ObserverToken token);

    // The one mutation path; every mutator below is this with its pure edit
    // (model/*Edits.h), and each saves and notifies even when nothing changed.
    void update(const Edit& edit);

    void setHotKey(const KeyStroke& stroke);
    void setMouseTriggerButton(std::int64_t button);
    void removeMouseTrigger();
    void setTheme(ThemeChoice theme);
    void setMaterial(MaterialChoice material);
    void setScale(MenuScale scale);
    // `field` is &VellaroSettings::customBase or &VellaroSettings::customAccent.
    void setCustomColor(const QColor& color, RGBAColor VellaroSettings::*field);
    // "Hover" (exactly) opens fans on hover; any other label on click.
    void setSubmenuOpen(const QString& label);
    // A decimal integer label ("+"/"-" allowed); 25 when empty or not one.
    void setClipboardRetention(const QString& label);
    void setCustomSections(const std::vector<SectionKind>& sections);
    void addSection(SectionKind section, const std::vector<SectionKind>& to);
    // Swaps with the neighbour `step` away, wrapping around; the standard
    // arrangement becomes custom first.
    // Both start from the sections the dial shows, stored as the custom list.
    void moveSection(SectionKind section, int step);
    void removeSection(SectionKind section);
    void addPreset(const QString& name, const std::vector<SectionKind>& sections);
    // The first user preset with exactly this name takes the sections.
    void updatePreset(const QString& name, const std::vector<SectionKind>& sections);
    void setActionOrder(const QStringList& order, const QStringList& appending);
    void hideAction(const QString& identifier);
    void unhideAction(const QString& identifier);
    void restoreAction(const QString& identifier) { unhideAction(identifier); }
    // Appends each bundle identifier the list does not hold yet.
    void addClipboardExclusions(const QStringList& bundleIdentifiers);
    void removeClipboardExclusion(const QString& bundleIdentifier);

    // Why changes cannot be kept, for telling the person: given once after
    // saves began to fail, none otherwise.
    std::optional<QString> takeUntoldSaveFailure();

private:
    friend class KeptSaverTestAccess;
    void load(KeptFile& file);
    // Posts the failure once it begins; `log` says it in the log first.
    void saveFailed(const QString& why, bool log = true);
    // The save of what changed here so far, for the worker.
    KeptSaver::Save snapshot();
    QByteArray leftOver() const;
    // A save of the snapshot `handed` (taken at change `mark`) wrote `written`.
    void saved(const QJsonObject& written, const QJsonObject& handed, std::uint64_t mark);
    void takeInSavedByOthers();
    // The file's content: the record's keys over the kept unknown ones.
    QJsonObject withUnknownKeys(const QJsonObject& encoded) const;
    void notify();

    Notifications& notifications_;
    VellaroSettings settings_;
    QJsonObject unknownKeys_; // top-level keys of the file this version does not know
    // Top-level keys changed here and not yet saved, by the change that made them.
    QHash<QString, std::uint64_t> unsaved_;
    std::uint64_t changes_ = 0;
    QJsonObject lastSynced_; // the file as this copy last read or wrote it
    // The record and unknown keys last saved, when other copies added to them.
    std::optional<std::pair<VellaroSettings, QJsonObject>> savedByOthers_;
    ObserverList<ObserverToken> observers_;
    ObserverToken nextToken_ = 1;
    bool editing_ = false;
    bool notifying_ = false;
    bool changedWhileNotifying_ = false;
    std::optional<QString> saveFailure_; // since the last save that worked
    bool saveFailureTold_ = false;
    std::unique_ptr<KeptSaver> saver_;
};

} // namespace vellaro
