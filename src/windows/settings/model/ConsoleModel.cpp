/*
 * Keeps a copy of the stored settings in step with the store and routes every console edit through
 * a store write followed by refresh(), which re-reads the copy and emits settingsChanged. Each
 * store notification refreshes again and runs the arrangement change step: the previous section
 * list goes onto a history of at most historyLimit entries, and an edit that leaves a built-in
 * preset's list is written into a user preset named after that built-in plus " · edited". Toasts
 * replace one another and clear after toastDuration through the scheduler. A notice raised by such
 * an edit waits until no toast is showing. Library drags are passed to the preview handle in the
 * dial's own coordinates.
 */
#include "windows/settings/model/ConsoleModel.h"

#include "model/EffectiveSections.h"
#include "model/SettingsStore.h"
#include "platform/keptfiles/Defaults.h"
#include "windows/settings/model/PreviewHandle.h"

#include <algorithm>

namespace vellaro {

namespace {

QString quoted(const QString& name) {
    return QStringLiteral("“") + name + QStringLiteral("”");
}

QString editedName(const DialPreset& builtIn) {
    return builtIn.name + QStringLiteral(" · edited");
}

// Compares whole lists, so order counts: [a, b] does not match a built-in [b, a]. The first
// built-in in builtIns() order that matches wins.
std::optional<DialPreset> builtInWithSections(const std::vector<SectionKind>& sections) {
    for (const DialPreset& preset : DialPreset::builtIns())
        if (preset.sections == sections)
            return preset;
    return std::nullopt;
}

} // namespace

const char ConsoleModel::coachedKey[] = "vellaroDialDragCoached";

// showCoach_ starts false once dismissCoach has stored true under coachedKey, so the coach mark
// does not come back in a later console.
ConsoleModel::ConsoleModel(const Services& services, QObject* parent)
    : QObject(parent), store_(services.store), defaults_(services.defaults),
      scheduler_(services.scheduler), settings_(services.store.settings()),
      showCoach_(!services.defaults.boolValue(QLatin1String(coachedKey))) {
    // The observer fires for the console's own writes too, so an edit usually refreshes twice:
    // once through the observer and once in the edit itself.
    settingsObserver_ = store_.addObserver([this] { onSettingsDidChange(); });
    saveFailureSubscription_ =
        services.notifications.observe(QLatin1String(settingsSaveFailedNotification), this,
                                       [this](QObject*) { tellSaveFailure(); });
    // Seeds lastArrangement_ so the first change is recorded against the arrangement the console
    // opened with. If that arrangement is already a built-in, later edits are protected from the
    // start.
    beginArrangementTracking();
    tellSaveFailure(); // one that began before the console opened
}

// The scheduled lambdas capture this, so they must not run after destruction.
ConsoleModel::~ConsoleModel() {
    store_.removeObserver(settingsObserver_);
    Notifications::removeObserver(saveFailureSubscription_);
    if (toastTask_)
        scheduler_.cancel(*toastTask_);
    if (noticeTask_)
        scheduler_.cancel(*noticeTask_);
}

ConsoleModel::Sections ConsoleModel::currentSections() const {
    return effectiveSections(settings_);
}

void ConsoleModel::setSelection(std::optional<SectionKind> section) {
    if (section == selection_)
        return;
    selection_ = section;
    Q_EMIT selectionChanged();
}

void ConsoleModel::refresh() {
    settings_ = store_.settings();
    Q_EMIT settingsChanged();
}

void ConsoleModel::onSettingsDidChange() {
    refresh();
    recordArrangementChange();
}

// Presets -----------------------------------------------------------------

void ConsoleModel::applyPreset(const DialPreset& preset) {
    // Set before the write, so the change step it causes already sees it.
    builtinContext_.reset();
    // Only a preset whose id is a built-in's sets the context. Applying a user preset leaves it
    // empty, so later edits are not copied into an " · edited" preset.
    for (const DialPreset& builtIn : DialPreset::builtIns())
        if (builtIn.id == preset.id) {
            builtinContext_ = builtIn;
            break;
        }
    const Sections sections = preset.sections;
    store_.update([&](VellaroSettings& s) {
        // Applying any preset switches the arrangement to custom, even when the chosen preset's
        // list equals the current one.
        s.arrangement = DialArrangement::custom;
        s.customSections = sections;
    });
    refresh();
    showToast(QStringLiteral("Applied ") + quoted(preset.name));
}

void ConsoleModel::saveCurrentPreset(const QString& name) {
    // Appends at the end of userPresets. Presets already stored under the same name are left as
    // they are.
    const DialPreset preset = DialPreset::make(name, currentSections());
    store_.update([&](VellaroSettings& s) { s.userPresets.push_back(preset); });
    refresh();
    showToast(QStringLiteral("Saved ") + quoted(name));
}

void ConsoleModel::renamePreset(const DialPreset& preset, const QString& name) {
    // Matching is by id, not name. An unknown id writes nothing, but refresh still runs.
    store_.update([&](VellaroSettings& s) {
        auto found = std::find_if(s.userPresets.begin(), s.userPresets.end(),
                                  [&](const DialPreset& p) { return p.id == preset.id; });
        if (found != s.userPresets.end())
            found->name = name;
    });
    refresh();
}

void ConsoleModel::updatePresetFromDial(const DialPreset& preset) {
    const Sections sections = currentSections();
    bool found = false;
    store_.update([&](VellaroSettings& s) {
        auto match = std::find_if(s.userPresets.begin(), s.userPresets.end(),
                                  [&](const DialPreset& p) { return p.id == preset.id; });
        if (match != s.userPresets.end()) {
            match->sections = sections;
            found = true;
        }
    });
    refresh();
    // Claiming an update that did not happen would mislead.
    if (found)
        showToast(quoted(preset.name) + QStringLiteral(" updated"));
}

void ConsoleModel::deletePreset(const DialPreset& preset) {
    store_.update([&](VellaroSettings& s) {
        // Removes every user preset with this id.
        std::erase_if(s.userPresets, [&](const DialPreset& p) { return p.id == preset.id; });
    });
    refresh();
}

// Arrangement history -----------------------------------------------------

void ConsoleModel::undoArrangement() {
    // With the history [A, B] and the dial at C, undo restores B and leaves [A]. isUndoing_ stops
    // the change step that the restoring write causes from pushing C back onto the history.
    if (history_.empty())
        return;
    const Sections previous = history_.back();
    history_.pop_back();
    isUndoing_ = true;
    store_.setCustomSections(previous);
    refresh();
    isUndoing_ = false;
    // Set after the write, so the next change step compares against the restored list.
    lastArrangement_ = previous;
    Q_EMIT historyChanged();
}

void ConsoleModel::beginArrangementTracking() {
    lastArrangement_ = currentSections();
    builtinContext_ = builtInWithSections(lastArrangement_);
}

void ConsoleModel::recordArrangementChange() {
    // A change step caused by the running one's own writes runs after it.
    if (recording_) {
        recordAgain_ = true;
        return;
    }
    recording_ = true;
    // Repeats while changes keep arriving during a run, so each nested change is handled in order
    // rather than inside the running step.
    do {
        recordAgain_ = false;
        runArrangementChange();
    } while (recordAgain_);
    recording_ = false;
}

void ConsoleModel::runArrangementChange() {
    const Sections current = currentSections();
    if (current == lastArrangement_)
        return;
    const Sections previous = lastArrangement_;
    // Set first, so that the notifications of the edit below record nothing.
    lastArrangement_ = current;
    if (isUndoing_)
        return;
    history_.push_back(previous);
    // With 30 entries already kept, a push makes 31 and the oldest is dropped, so the history
    // holds at most historyLimit entries.
    if (history_.size() > historyLimit)
        history_.erase(history_.begin());
    Q_EMIT historyChanged();
    noteArrangementEdit(current);
}

void ConsoleModel::noteArrangementEdit(const Sections& sections) {
    // Landing exactly on a built-in's list switches the context to that built-in and writes
    // nothing.
    if (std::optional<DialPreset> builtIn = builtInWithSections(sections)) {
        builtinContext_ = builtIn;
        return;
    }
    // With no built-in context (the dial never matched a built-in since tracking began), edits are
    // left where they are.
    if (!builtinContext_)
        return;
    const QString edited = editedName(*builtinContext_);
    // Checked by name in the copy. Example: with the context "Focus", the first edit away creates
    // "Focus · edited" and raises the notice; later edits only update that preset, silently.
    const bool exists = std::any_of(settings_.userPresets.begin(), settings_.userPresets.end(),
                                    [&](const DialPreset& p) { return p.name == edited; });
    if (exists) {
        store_.updatePreset(edited, sections);
        refresh();
        return;
    }
    store_.addPreset(edited, sections);
    refresh();
    raiseNotice(QStringLiteral("Changes live in ") + quoted(edited) + QStringLiteral(" — ") +
                quoted(builtinContext_->name) + QStringLiteral(" stays intact"));
}

// Toast ---------------------------------------------------------------------

void ConsoleModel::tellSaveFailure() {
    // A reason can hold a path: cut so the toast stays one short message.
    constexpr qsizetype longestReason = 160;
    // A 200-character reason becomes its first 159 characters plus an ellipsis: 160 in all.
    if (const std::optional<QString> why = store_.takeUntoldSaveFailure()) {
        const QString reason =
            why->size() > longestReason ? why->left(longestReason - 1) + QChar(0x2026) : *why;
        showToast(QStringLiteral("Changes cannot be kept: ") + reason);
    }
}

void ConsoleModel::showToast(const QString& message, std::function<void()> undo) {
    // The timer is cancelled and restarted, so each new toast gets the full toastDuration.
    toast_ = ConsoleToast{message, std::move(undo)};
    if (toastTask_)
        scheduler_.cancel(*toastTask_);
    toastTask_ = scheduler_.schedule(toastDuration, [this] {
        // Cleared before clearToast, so a later showToast does not cancel a task that has already
        // run.
        toastTask_.reset();
        clearToast();
    });
    Q_EMIT toastChanged();
}

void ConsoleModel::undoFromToast() {
    if (!toast_)
        return;
    // Copied first: the undo's own change may replace the toast.
    const std::function<void()> undo = toast_->undo;
    if (undo)
        undo();
    clearToast();
}

void ConsoleModel::clearToast() {
    if (toast_) {
        toast_.reset();
        Q_EMIT toastChanged();
    }
    // Runs even when no toast was showing, so a waiting notice follows as soon as the toast goes.
    showNoticeWhenIdle();
}

// The edit that caused the notice reports its own toast in the same step;
// the notice waits until that has had its time.
void ConsoleModel::raiseNotice(const QString& message) {
    // A newer notice replaces one still waiting. Only one zero-delay task is kept, so its run
    // always shows the latest message.
    pendingNotice_ = message;
    if (noticeTask_)
        return;
    noticeTask_ = scheduler_.schedule(Scheduler::Duration::zero(), [this] {
        noticeTask_.reset();
        showNoticeWhenIdle();
    });
}

void ConsoleModel::showNoticeWhenIdle() {
    // Example: an edit raises a notice and shows its own toast in the same step. The zero-delay
    // task then finds that toast and returns, and the notice appears when clearToast runs after
    // toastDuration.
    if (!pendingNotice_ || toast_ || noticeTask_)
        return;
    const QString notice = *pendingNotice_;
    pendingNotice_.reset();
    showToast(notice);
}

// Library -------------------------------------------------------------------

void ConsoleModel::handleLibraryDrag(SectionKind section, QPointF location) {
    // The location is in console coordinates. Example: with the dial frame at (200, 40), a
    // location of (260, 90) reaches the dial as (60, 50). Outside the frame, the indication is
    // cleared.
    libraryDrag_ = LibraryDragInfo{section, location};
    Q_EMIT libraryDragChanged();
    if (!previewHandle_)
        return;
    const QRectF frame = previewHandle_->frame();
    if (frame.contains(location))
        previewHandle_->updateLibraryDrag(location - frame.topLeft());
    else
        previewHandle_->clear();
}

void ConsoleModel::handleLibraryDrop(SectionKind section) {
    // The drag state is cleared and signalled even when no preview handle is set.
    libraryDrag_.reset();
    Q_EMIT libraryDragChanged();
    if (previewHandle_)
        previewHandle_->drop(section);
}

void ConsoleModel::handleLibraryAppend(SectionKind section) {
    const Sections current = currentSections();
    // A section already on the dial is ignored, without a toast.
    if (std::find(current.begin(), current.end(), section) != current.end())
        return;
    // At maximumDialSections or more, nothing is written; the toast points to replacing a wedge by
    // dragging instead.
    if (current.size() >= maximumDialSections) {
        showToast(
            QStringLiteral("The dial holds seven sections — drag onto a wedge to replace one"));
        return;
    }
    store_.addSection(section, current);
    refresh();
    showToast(sectionTitle(section) + QStringLiteral(" added to the dial"));
}

void ConsoleModel::dismissCoach() {
    // Idempotent: the value is stored in defaults and the signal fires only once.
    if (!showCoach_)
        return;
    defaults_.setValue(QLatin1String(coachedKey), true);
    showCoach_ = false;
    Q_EMIT coachChanged();
}

} // namespace vellaro
