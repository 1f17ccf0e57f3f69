/*
 * Builds the actions section's menu items from a fixed catalog of eight entries, then orders and
 * filters them by the user's saved actionOrder and hiddenActions. Reordering and removal become
 * writes to the settings store. Each items() call rebuilds the catalog, so labels and running dots
 * match micMuted_ and the keep-awake hold at that moment, and changed() asks the dial to call it
 * again. Callbacks handed to KeepAwake, InputMute, the backend watcher and the menu items reach
 * the provider through a weak pointer to self_, so any that fire after destruction do nothing. Mic
 * toggles go through withMicrophone before they touch InputMute.
 */
#include "features/actions/ActionsProvider.h"

#include "model/SettingsStore.h"
#include "platform/audio/InputMute.h"
#include "platform/audio/MicrophoneAuthorization.h"
#include "platform/systemactions/ActionsLog.h"
#include "platform/systemactions/KeepAwake.h"

#include <QSet>

namespace vellaro {

namespace {

// Labels are decoded as UTF-8 and symbol names as Latin-1.
MenuItem makeItem(const char* label, const char* symbol) {
    return MenuItem(QString::fromUtf8(label), MenuItem::Icon::symbol(QLatin1String(symbol)));
}

// Collects the id of each entry, in order. It accepts any range whose elements have an id field.
QStringList idsOf(const auto& entries) {
    QStringList ids;
    for (const auto& entry : entries)
        ids << entry.id;
    return ids;
}

} // namespace

ActionsProvider::ActionsProvider(SettingsStore& settings, MicrophoneAuthorization& microphone,
                                 InputMute& input, KeepAwake& keepAwake, ActionRunners runners)
    : settings_(settings), microphone_(microphone), input_(input), keepAwake_(keepAwake),
      runners_(std::move(runners)), self_(std::make_shared<ActionsProvider*>(this)) {
    // self_ holds a pointer to this and callbacks keep only a weak_ptr to it. Once the provider
    // and its self_ are gone, lock() fails and the callbacks return without touching it.
    std::weak_ptr<ActionsProvider*> weak = self_;
    // One callback serves both the keep-awake end and the Do Not Disturb backend watcher. Either
    // event only changes what the items show, so it just announces a change.
    const auto announce = [weak] {
        if (auto self = weak.lock())
            (*self)->changed();
    };
    keepAwake_.setOnEnded(announce);
    // The watcher is optional. Without it, the backend sublabel is still read whenever the items
    // are rebuilt.
    if (runners_.watchDoNotDisturbBackend)
        runners_.watchDoNotDisturbBackend(announce);
    // A mute switched elsewhere shows on an open dial too.
    input_.setOnChange([weak] {
        // refreshState announces only when the mute really changed, so this does not force a
        // redraw on every mirror update.
        if (auto self = weak.lock())
            (*self)->refreshState();
    });
}

// Clears the callbacks the constructor installed on KeepAwake and InputMute.
ActionsProvider::~ActionsProvider() {
    keepAwake_.setOnEnded({});
    input_.setOnChange({});
}

// Builds all eight entries afresh on each call, in catalog order. The ids are the keys saved in
// actionOrder and hiddenActions, so a changed id loses the user's placement and hiding for that
// action. Stateful items capture a weak self rather than this.
std::vector<ActionsProvider::Entry> ActionsProvider::catalog() {
    std::vector<Entry> entries;
    const auto add = [&](const char* id, MenuItem item) {
        entries.push_back({QLatin1String(id), std::move(item)});
    };
    // A capture to a file, with a context entry that copies instead.
    const auto screenshotItem = [this](const char* label, const char* symbol, ScreenshotArea area) {
        // Turns a destination into a click action. The runner is copied in and checked at click
        // time, so an empty screenshot runner makes the item do nothing.
        const auto capture = [runner = runners_.screenshot, area](ScreenshotDestination to) {
            return [runner, area, to] {
                if (runner)
                    runner(area, to);
            };
        };
        MenuItem item = makeItem(label, symbol);
        // A plain click saves to a file. The context menu offers the same capture to the
        // clipboard.
        item.action = capture(ScreenshotDestination::file);
        item.menuActions.emplace_back(QStringLiteral("Capture to Clipboard"),
                                      capture(ScreenshotDestination::clipboard));
        return item;
    };
    add("screenshot-area",
        screenshotItem("Screenshot Area", "camera.viewfinder", ScreenshotArea::area));
    add("screenshot-window",
        screenshotItem("Screenshot Window", "camera.on.rectangle", ScreenshotArea::window));

    MenuItem focus = makeItem("Do Not Disturb", "moon");
    // The sublabel is set only once the backend is known, for example "Via GNOME". An empty
    // optional leaves the item without a sublabel.
    if (runners_.doNotDisturbBackend) {
        if (const auto backend = runners_.doNotDisturbBackend())
            focus.sublabel = QStringLiteral("Via ") + *backend;
    }
    focus.action = runners_.toggleDoNotDisturb;
    focus.menuActions.emplace_back(QStringLiteral("Setup Instructions…"),
                                   runners_.showDoNotDisturbSetup);
    add("focus", std::move(focus));

    MenuItem dark = makeItem("Dark Mode", "circle.lefthalf.filled");
    dark.action = runners_.toggleDarkMode;
    add("dark-mode", std::move(dark));

    MenuItem lock = makeItem("Lock Screen", "lock");
    lock.action = runners_.lockScreen;
    add("lock-screen", std::move(lock));

    std::weak_ptr<ActionsProvider*> weak = self_;
    // The label names what a tap will do: while muted the item offers Unmute and shows the running
    // dot.
    MenuItem mic = micMuted_ ? makeItem("Unmute Mic", "mic.slash") : makeItem("Mute Mic", "mic");
    mic.keepsOpen = true;
    mic.showsRunningDot = micMuted_;
    // The item may be clicked after the provider is gone, hence the weak self instead of this.
    mic.action = [weak] {
        if (auto self = weak.lock())
            (*self)->toggleMicMute();
    };
    add("mic-mute", std::move(mic));

    MenuItem awake = makeItem("Keep Awake", "cup.and.saucer");
    awake.keepsOpen = true;
    // Keep Awake reads the hold straight from KeepAwake rather than from a cached field, so each
    // rebuild shows the current state.
    if (keepAwake_.isHeld()) {
        awake.sublabel = QStringLiteral("On");
        awake.showsRunningDot = true;
    }
    awake.action = [weak] {
        if (auto self = weak.lock())
            (*self)->toggleKeepAwake();
    };
    add("keep-awake", std::move(awake));

    MenuItem trash = makeItem("Empty Trash", "trash");
    trash.action = runners_.emptyTrash;
    add("empty-trash", std::move(trash));
    return entries;
}

// Places entries in the order of the saved id list, then appends the rest in catalog order.
// Unknown ids match nothing. Example: order [lock-screen, focus] gives lock-screen, focus,
// screenshot-area, screenshot-window, dark-mode, mic-mute, keep-awake, empty-trash.
std::vector<ActionsProvider::Entry> ActionsProvider::orderedActions() {
    std::vector<Entry> entries = catalog();
    const QStringList& order = settings_.settings().actionOrder;
    // An empty saved order means plain catalog order.
    if (order.isEmpty())
        return entries;
    std::vector<Entry> ordered;
    // Marks entries already placed, so an id repeated in the saved order cannot place an entry
    // twice.
    std::vector<bool> taken(entries.size(), false);
    for (const QString& id : order) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!taken[i] && entries[i].id == id) {
                taken[i] = true;
                ordered.push_back(entries[i]);
                break;
            }
        }
    }
    // Catalog entries the saved order does not name go last, in catalog order.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!taken[i])
            ordered.push_back(std::move(entries[i]));
    }
    return ordered;
}

// Returns the ordered actions minus those whose id is in hiddenActions. A set gives each lookup
// constant time.
std::vector<ActionsProvider::Entry> ActionsProvider::visibleActions() {
    const QStringList& hiddenList = settings_.settings().hiddenActions;
    const QSet<QString> hidden(hiddenList.begin(), hiddenList.end());
    std::vector<Entry> visible;
    for (Entry& entry : orderedActions()) {
        if (!hidden.contains(entry.id))
            visible.push_back(std::move(entry));
    }
    return visible;
}

// Positions in this list are the indexes removeItem and moveItem take, because both also read
// visibleActions.
std::vector<MenuItem> ActionsProvider::items() {
    std::vector<MenuItem> items;
    for (Entry& entry : visibleActions())
        items.push_back(std::move(entry.item));
    return items;
}

// Every visible action can be hidden, so the removable count is the visible count.
std::int64_t ActionsProvider::removableItemCount() {
    return std::int64_t(visibleActions().size());
}

// Reorders removeAction's (label, undo) pair into Removal, which takes the undo first.
std::optional<SectionProvider::Removal> ActionsProvider::removeItem(std::int64_t index) {
    auto removed = removeAction(index);
    if (!removed)
        return std::nullopt;
    return Removal{std::move(removed->second), std::move(removed->first)};
}

bool ActionsProvider::moveItem(std::int64_t from, std::int64_t to) {
    return moveAction(from, to);
}

bool ActionsProvider::moveAction(std::int64_t from, std::int64_t to) {
    // Moves within the visible actions only. It then saves the visible ids in their new order and
    // passes the hidden ids alongside. Example: visible [a, b, c] with a move from 0 to 2 gives
    // [b, c, a].
    QStringList visible = idsOf(visibleActions());
    const auto count = std::int64_t(visible.size());
    // Out-of-range indexes and a move onto itself return false and save nothing.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    visible.move(qsizetype(from), qsizetype(to));
    QStringList hidden;
    for (const auto& [id, label] : hiddenActionList())
        hidden << id;
    settings_.setActionOrder(visible, hidden);
    return true;
}

std::optional<std::pair<QString, std::function<void()>>>
ActionsProvider::removeAction(std::int64_t index) {
    // Hides the action by id instead of dropping it from the order, so the undo only has to unhide
    // it.
    std::vector<Entry> visible = visibleActions();
    if (index < 0 || index >= std::int64_t(visible.size()))
        return std::nullopt;
    const Entry& entry = visible[std::size_t(index)];
    settings_.hideAction(entry.id);
    // The undo captures the store and the id, not the provider. It therefore needs only the store
    // to still exist when it runs.
    SettingsStore* settings = &settings_;
    return std::make_pair(entry.item.label(),
                          [settings, id = entry.id] { settings->unhideAction(id); });
}

// Walks orderedActions rather than the hidden list, so hidden ids the catalog does not know are
// left out.
std::vector<std::pair<QString, QString>> ActionsProvider::hiddenActionList() {
    const QStringList& hiddenList = settings_.settings().hiddenActions;
    const QSet<QString> hidden(hiddenList.begin(), hiddenList.end());
    std::vector<std::pair<QString, QString>> list;
    for (const Entry& entry : orderedActions()) {
        if (hidden.contains(entry.id))
            list.emplace_back(entry.id, entry.item.label());
    }
    return list;
}

// Reads the mute only when microphone access is authorized. Without authorization, or when muted()
// gives no value, the item shows as unmuted. It announces only on an actual change.
void ActionsProvider::refreshState() {
    bool muted = false;
    if (microphone_.status() == MicrophoneAuthorization::authorized)
        muted = input_.muted().value_or(false);
    if (muted != micMuted_) {
        micMuted_ = muted;
        changed();
    }
}

// Defers the toggle until the microphone may be used; with no withMicrophone runner it applies at
// once. The weak self covers the wait for the user's answer.
void ActionsProvider::toggleMicMute() {
    std::weak_ptr<ActionsProvider*> weak = self_;
    auto apply = [weak] {
        if (auto self = weak.lock())
            (*self)->applyMicMuteToggle();
    };
    if (runners_.withMicrophone)
        runners_.withMicrophone(std::move(apply));
    else
        apply();
}

void ActionsProvider::applyMicMuteToggle() {
    // No input, or only an output's monitor: there is no microphone to mute.
    if (!input_.muted())
        return;
    std::weak_ptr<ActionsProvider*> weak = self_;
    // The target is the inverse of the cached state, fixed before the call so the completion
    // compares against what was asked for.
    const bool target = !micMuted_;
    input_.setMuted(target, [weak, target](bool confirmed, int status) {
        auto self = weak.lock();
        if (!self)
            return;
        // On failure the cached state stays as it was, so the item keeps showing the old mute.
        if (!confirmed) {
            qCWarning(lcActions, "Mic mute failed (status %d)", status);
            return;
        }
        // The mirror may have shown the new state already.
        if ((*self)->micMuted_ != target) {
            (*self)->micMuted_ = target;
            (*self)->changed();
        }
    });
}

// Releasing happens at once, so the change is announced right away. Holding reports through its
// completion, which announces whether or not the hold succeeded, so the item shows the real
// outcome.
void ActionsProvider::toggleKeepAwake() {
    if (keepAwake_.isHeld()) {
        keepAwake_.release();
        changed();
        return;
    }
    std::weak_ptr<ActionsProvider*> weak = self_;
    keepAwake_.hold([weak](bool held) {
        if (!held)
            qCCritical(lcActions, "Keep Awake failed: nothing on this desktop can keep it awake");
        if (auto self = weak.lock())
            (*self)->changed();
    });
}

} // namespace vellaro
