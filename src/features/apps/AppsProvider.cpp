/*
 * Keeps the dial's pinned applications. config_ holds the pins from AppsStore, and entries_ holds
 * the pins whose desktop entries were found, with icon and running state. Edits to config_ go
 * through commit, which saves, rechecks every pin and announces. Pin checks may answer later: a
 * round counter drops answers from an older rebuild, and a pin still unanswered keeps what it
 * showed before. Running state follows RunningApps signals and icons follow iconsArrived. Closures
 * handed out hold the provider weakly through self_.
 */
#include "features/apps/AppsProvider.h"

#include "platform/apps/AppLauncher.h"
#include "platform/apps/Logging.h"
#include "platform/apps/RunningApps.h"
#include "platform/session/Desktop.h"

#include <QHash>
#include <QPointer>
#include <algorithm>

namespace vellaro {

// receiver_ is the context object for the running-apps connection, and it is handed to pin checks,
// launches and icon notifications.
AppsProvider::AppsProvider(std::unique_ptr<AppsStore> store,
                           std::unique_ptr<InstalledAppsIndex> index, Services services)
    : store_(std::move(store)), index_(std::move(index)), services_(std::move(services)),
      receiver_(std::make_unique<QObject>()), self_(std::make_shared<AppsProvider*>(this)) {
    // Loads before the first rebuild so that entries_ starts from the saved pins.
    config_ = store_->load();
    rebuildEntries();
    // The pins other copies sharing the home saved, as a save of ours found them.
    store_->setTakeIn([this](const AppsConfiguration& configuration) {
        // Taken in without saving back, unlike commit.
        config_ = configuration;
        rebuildEntries();
        changed();
    });
    // Windows appearing and going stand for launches and terminations: an
    // application without a window counts as not running.
    QObject::connect(&services_.running, &RunningApps::runningChanged, receiver_.get(),
                     [this] { refreshRunningState(); });
    whenIconsArrive(receiver_.get(), [this] { refreshIcons(); });
}

AppsProvider::~AppsProvider() = default;

// Wraps an action so it runs on the provider only while the provider exists. Menu items and undo
// closures use it because they may run later.
std::function<void()> AppsProvider::whileAlive(std::function<void(AppsProvider&)> action) const {
    return [weak = std::weak_ptr<AppsProvider*>(self_), action = std::move(action)] {
        if (const auto self = weak.lock())
            action(**self);
    };
}

// The name comes from the pin; the path and icon come from the desktop entry found. The icon is
// whatever iconOf gives now, possibly a placeholder, and refreshIcons replaces it later.
AppsProvider::Entry AppsProvider::makeEntry(const PinnedApp& pin, DesktopEntry desktopEntry,
                                            bool isRunning) const {
    Entry entry;
    entry.bundleID = pin.bundleID;
    entry.name = pin.name;
    entry.path = desktopEntry.path;
    entry.icon = iconOf(desktopEntry.icon);
    entry.isRunning = isRunning;
    entry.desktopEntry = std::move(desktopEntry);
    return entry;
}

void AppsProvider::rebuildEntries() {
    // Bumping the round makes the answers to every earlier check stale; pinChecked drops them.
    const std::uint64_t round = ++checkRound_;
    // What each pin showed stands until its check answers.
    std::vector<std::pair<PinnedApp, std::optional<std::optional<Entry>>>> checked;
    // Each pin starts unanswered, with the outer optional empty. An answer sets the inner optional
    // to an entry, or to empty for not found.
    for (const PinnedApp& pin : config_.pinned)
        checked.emplace_back(pin, std::nullopt);
    checked_ = std::move(checked);
    // Without an injected check, the catalog is used directly.
    const PinnedEntryCheck check =
        services_.checkPin ? services_.checkPin : immediatePinnedEntryCheck(services_.catalog);
    // Checks that answer synchronously land while rebuilding_ is set. pinChecked then only records
    // them, and the single placeEntries below shows them all at once. Callers such as commit
    // announce afterward.
    rebuilding_ = true;
    for (std::size_t index = 0; index < checked_.size(); ++index) {
        check(checked_[index].first, receiver_.get(),
              [weak = std::weak_ptr<AppsProvider*>(self_), round,
               index](std::optional<DesktopEntry> found) {
                  if (const auto self = weak.lock())
                      (*self)->pinChecked(round, index, std::move(found));
              });
    }
    rebuilding_ = false;
    placeEntries();
}

void AppsProvider::pinChecked(std::uint64_t round, std::size_t index,
                              std::optional<DesktopEntry> found) {
    // Answers from an older round, or for an index outside the current list, are ignored.
    if (round != checkRound_ || index >= checked_.size())
        return;
    const PinnedApp& pin = checked_[index].first;
    // A pin whose entry is gone is recorded as answered-but-absent, so it leaves the dial instead
    // of keeping its old entry.
    if (!found) {
        qCInfo(lcApps).noquote() << QStringLiteral("Pinned app unavailable: %1").arg(pin.bundleID);
        checked_[index].second.emplace(std::nullopt);
    } else {
        qCDebug(lcApps).noquote()
            << QStringLiteral("Pinned app %1 read from %2").arg(pin.bundleID, found->path);
        checked_[index].second.emplace(
            makeEntry(pin, std::move(*found), services_.running.isRunning(pin.bundleID)));
    }
    if (rebuilding_)
        return;
    placeEntries();
    changed();
}

// Rebuilds entries_ in pin order. Answered pins show their new entry or nothing. Unanswered pins
// keep the entry previously shown under the same bundle ID, and a new unanswered pin shows nothing
// yet. Example: with pins A (found), B (absent) and C (pending, shown before), the result is A and
// the old C.
void AppsProvider::placeEntries() {
    QHash<QString, const Entry*> shown;
    for (const Entry& entry : entries_)
        shown.insert(entry.bundleID, &entry);
    // The pointers in shown point into the old entries_, so the copies must be made before
    // entries_ is replaced.
    std::vector<Entry> entries;
    for (const auto& [pin, checked] : checked_) {
        if (checked) {
            if (*checked)
                entries.push_back(**checked);
        } else if (const Entry* before = shown.value(pin.bundleID)) {
            entries.push_back(*before);
        }
    }
    entries_ = std::move(entries);
}

QImage AppsProvider::iconOf(const QString& nameOrPath) const {
    return services_.icon ? services_.icon(nameOrPath) : QImage();
}

// Asks again for each entry's icon after an arrival. Only a differing image counts, so an arrival
// that changed none of the pins stays silent.
void AppsProvider::refreshIcons() {
    bool changedAny = false;
    for (Entry& entry : entries_) {
        QImage now = iconOf(entry.desktopEntry.icon);
        if (now == entry.icon)
            continue;
        entry.icon = std::move(now);
        changedAny = true;
    }
    if (changedAny)
        changed();
}

void AppsProvider::whenIconsArrive(QObject* context, std::function<void()> arrived) {
    if (services_.iconsArrived)
        services_.iconsArrived(context, std::move(arrived));
}

// Recomputes every entry's running flag from one snapshot and announces once if any flag flipped.
void AppsProvider::refreshRunningState() {
    const QSet<QString> running = services_.running.runningIds();
    bool changedAny = false;
    for (Entry& entry : entries_) {
        const bool now = running.contains(entry.bundleID);
        changedAny = changedAny || now != entry.isRunning;
        entry.isRunning = now;
    }
    if (changedAny)
        changed();
}

// Saves, then rechecks every pin from config_, then announces. Every edit of the pins ends here.
void AppsProvider::commit() {
    store_->save(config_);
    rebuildEntries();
    changed();
}

// Shows at most shownPins pins, then always an Add App item last, so an empty pin list still
// offers Add App.
std::vector<MenuItem> AppsProvider::items() {
    std::vector<MenuItem> items;
    const std::size_t shown = std::min(entries_.size(), static_cast<std::size_t>(shownPins));
    for (std::size_t i = 0; i < shown; ++i) {
        const Entry& entry = entries_[i];
        MenuItem item(entry.name, MenuItem::Icon::image(entry.icon));
        item.showsRunningDot = entry.isRunning;
        // The action holds a copy of the entry, so it opens what the dial showed even if entries_
        // changes before the click.
        item.action = whileAlive([entry](AppsProvider& self) { self.activate(entry); });
        item.menuActions = menuActions(entry);
        items.push_back(std::move(item));
    }
    MenuItem add(QStringLiteral("Add App"), MenuItem::Icon::symbol(QStringLiteral("plus")));
    add.action = services_.showPicker;
    items.push_back(std::move(add));
    return items;
}

std::vector<MenuAction> AppsProvider::menuActions(const Entry& entry) {
    std::vector<MenuAction> actions;
    actions.emplace_back(QStringLiteral("Open"),
                         whileAlive([entry](AppsProvider& self) { self.activate(entry); }));
    actions.emplace_back(
        QStringLiteral("Reveal in Files"),
        [&desktop = services_.desktop, path = entry.path] { desktop.reveal(path); });
    // Hide and Quit are offered only when the app is running at the moment the menu is built.
    if (services_.running.isRunning(entry.bundleID)) {
        RunningApps& running = services_.running;
        actions.emplace_back(QStringLiteral("Hide"),
                             [&running, id = entry.bundleID] { running.hide(id); });
        actions.emplace_back(QStringLiteral("Quit"),
                             [&running, id = entry.bundleID] { running.quit(id); });
    }
    actions.emplace_back(
        QStringLiteral("Remove from Vellaro"),
        whileAlive([id = entry.bundleID](AppsProvider& self) { self.remove(id); }));
    return actions;
}

void AppsProvider::activate(const Entry& entry) {
    // Running Exec again would start a second copy of most programs.
    if (services_.running.activate(entry.bundleID)) {
        qCInfo(lcApps).noquote() << QStringLiteral("Activated %1").arg(entry.name);
        return;
    }
    // Launches only when activation found no running copy. The callback holds copies of the name
    // and showFailure, not the provider.
    services_.launcher.launch(
        entry.desktopEntry, receiver_.get(),
        [name = entry.name, showFailure = services_.showFailure](const LaunchOutcome& outcome) {
            QString message;
            // A failed launch is logged and shown with its error. A launch that is not answering
            // is only shown. Any other outcome stays silent.
            if (outcome.state == LaunchOutcome::State::failed) {
                qCCritical(lcApps).noquote()
                    << QStringLiteral("Open failed for %1: %2").arg(name, outcome.error);
                message = QStringLiteral(u"\u201c%1\u201d could not be opened: %2")
                              .arg(name, outcome.error);
            } else if (outcome.state == LaunchOutcome::State::notAnswering) {
                message = QStringLiteral(u"\u201c%1\u201d is not answering").arg(name);
            }
            // A click that does nothing would leave the user guessing.
            if (!message.isEmpty() && showFailure)
                showFailure(message);
        });
}

QSet<QString> AppsProvider::pinnedBundleIDs() const {
    QSet<QString> ids;
    for (const PinnedApp& pin : config_.pinned)
        ids.insert(pin.bundleID);
    return ids;
}

// Returns the position in config_.pinned, or -1 when not pinned. Dial indexes and pin positions
// differ whenever a pin is left off for lack of an entry.
qsizetype AppsProvider::pinIndex(const QString& bundleID) const {
    const auto found = std::find_if(config_.pinned.begin(), config_.pinned.end(),
                                    [&](const PinnedApp& pin) { return pin.bundleID == bundleID; });
    return found == config_.pinned.end() ? -1 : found - config_.pinned.begin();
}

// Appends new pins in the list's order and skips those already pinned. It commits even when
// nothing was added.
void AppsProvider::add(const std::vector<InstalledApp>& apps) {
    QSet<QString> known = pinnedBundleIDs();
    for (const InstalledApp& app : apps) {
        // Also guards against a list that names an app twice.
        if (known.contains(app.bundleID))
            continue;
        known.insert(app.bundleID);
        config_.pinned.push_back({app.bundleID, app.name, app.path});
    }
    commit();
}

void AppsProvider::remove(const QString& bundleID) {
    // Removes every pin with that bundle ID.
    std::erase_if(config_.pinned, [&](const PinnedApp& pin) { return pin.bundleID == bundleID; });
    commit();
}

// Maps the dial index to the pin's position in config_, removes the pin and returns an undo. The
// undo reinserts the pin at that position, clamped to the current end, unless it was pinned again
// meanwhile. It returns an empty function when the index or pin is unknown. Example: pins A, B, C;
// remove B at 1, then C; the undo inserts at min(1, 1) = 1, giving A, B.
std::function<void()> AppsProvider::removeEntry(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(entries_.size()))
        return {};
    const qsizetype position = pinIndex(entries_[static_cast<std::size_t>(index)].bundleID);
    if (position < 0)
        return {};
    const PinnedApp removed = config_.pinned[static_cast<std::size_t>(position)];
    config_.pinned.erase(config_.pinned.begin() + position);
    commit();
    return whileAlive([removed, position](AppsProvider& self) {
        if (self.pinIndex(removed.bundleID) >= 0)
            return;
        const auto at = std::min(static_cast<std::size_t>(position), self.config_.pinned.size());
        self.config_.pinned.insert(self.config_.pinned.begin() + static_cast<std::ptrdiff_t>(at),
                                   removed);
        self.commit();
    });
}

// Only the pins the dial shows can be removed; the Add App item cannot.
std::int64_t AppsProvider::removableItemCount() {
    return std::min(static_cast<std::int64_t>(entries_.size()), shownPins);
}

std::optional<SectionProvider::Removal> AppsProvider::removeItem(std::int64_t index) {
    std::function<void()> undo = removeEntry(index);
    if (!undo)
        return std::nullopt;
    // App removals carry no label.
    return Removal{std::move(undo), std::nullopt};
}

// Both indexes are dial positions and are mapped to pin positions, so pins without entries keep
// their place. Erasing and then inserting at the target's old position puts the moved pin in the
// target's place. Example: A, B, C with A moved onto C gives B, C, A.
bool AppsProvider::moveEntry(std::int64_t from, std::int64_t to) {
    const auto count = static_cast<std::int64_t>(entries_.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    const qsizetype source = pinIndex(entries_[static_cast<std::size_t>(from)].bundleID);
    const qsizetype target = pinIndex(entries_[static_cast<std::size_t>(to)].bundleID);
    if (source < 0 || target < 0)
        return false;
    const PinnedApp moving = config_.pinned[static_cast<std::size_t>(source)];
    config_.pinned.erase(config_.pinned.begin() + source);
    config_.pinned.insert(config_.pinned.begin() + target, moving);
    commit();
    return true;
}

// Swaps the pin with the one step positions away in config_, counting pins without entries. A
// target out of range does nothing.
void AppsProvider::move(const QString& bundleID, std::int64_t step) {
    const qsizetype i = pinIndex(bundleID);
    if (i < 0)
        return;
    const std::int64_t j = i + step;
    if (j < 0 || j >= static_cast<std::int64_t>(config_.pinned.size()))
        return;
    std::swap(config_.pinned[static_cast<std::size_t>(i)],
              config_.pinned[static_cast<std::size_t>(j)]);
    commit();
}

// Lists every found entry, not capped at shownPins as items() is.
std::vector<AppsPaneSource::PinnedEntry> AppsProvider::pinnedEntries() const {
    std::vector<PinnedEntry> shown;
    shown.reserve(entries_.size());
    for (const Entry& entry : entries_)
        shown.push_back({entry.bundleID, entry.name, entry.icon, entry.isRunning});
    return shown;
}

// The answer is dropped if the context object was destroyed before the index replied.
void AppsProvider::installedApps(QObject* context, AppsReceiver done) {
    index_->apps([context = QPointer<QObject>(context),
                  done = std::move(done)](const std::vector<InstalledApp>& apps) {
        if (context)
            done(apps);
    });
}

// Looks the ID up in the catalog directly, so it also works for apps that are not pinned.
std::optional<AppsPaneSource::AppLook> AppsProvider::lookUp(const QString& bundleID) {
    const std::optional<DesktopEntry> entry = services_.catalog.find(bundleID);
    if (!entry)
        return std::nullopt;
    return AppLook{entry->name, iconOf(entry->icon)};
}

QImage AppsProvider::icon(const InstalledApp& app) {
    // The scan read the icon's name with the rest, off the main thread.
    return iconOf(app.icon);
}

} // namespace vellaro
