/*
 * Keeps the saved workspaces in memory, turns the first dialCount of them plus a "Capture Setup"
 * entry into dial items, and edits the list from menu actions, saving through the store and
 * calling changed() after each edit. Capture and update are asynchronous: makeWorkspace checks
 * access and may refresh the catalog, sweep asks the walk for live windows, and snapshotOf groups
 * them into app records handed to a callback that edits the list. The callbacks given to menus,
 * the catalog refresh and the walk hold self_ weakly, and do nothing once the provider is gone.
 * Because the store's take-in can replace the whole list, positions held across an asynchronous
 * step are looked up again by id.
 */
#include "features/workspaces/WorkspacesProvider.h"

#include "core/SpaceTrimming.h"
#include "features/workspaces/DisplaySignature.h"
#include "features/workspaces/Logging.h"
#include "features/workspaces/WindowAccess.h"

#include <QHash>
#include <algorithm>

namespace vellaro {

namespace {

// Identifiers ordered by code point, upper-case letters first.
bool codePointLess(const QString& a, const QString& b) {
    // Comparing UTF-32 strings orders by code point, e.g. "Zeta" sorts before "alpha" because 'Z'
    // is 0x5A and 'a' is 0x61.
    return a.toStdU32String() < b.toStdU32String();
}

} // namespace

// Members start in declaration order, so store_ exists before config_ is loaded from it; self_
// wraps a raw pointer to this, and its weak copies stop locking once this object is destroyed.
WorkspacesProvider::WorkspacesProvider(WorkspacesStore store, Services services)
    : store_(std::move(store)), services_(std::move(services)), config_(store_.load()),
      self_(std::make_shared<WorkspacesProvider*>(this)) {
    // The workspaces other copies sharing the home saved, as a save of ours found them.
    store_.setTakeIn([this](const WorkspacesConfiguration& configuration) {
        // The taken-in configuration replaces the in-memory one whole and is only announced, not
        // saved again, since it came from the file.
        config_ = configuration;
        changed();
    });
}

WorkspacesProvider::~WorkspacesProvider() = default;

// Unlike items(), summaries cover every workspace, not only those on the dial.
std::vector<WorkspacesPaneSource::Summary> WorkspacesProvider::workspaceSummaries() const {
    std::vector<Summary> summaries;
    summaries.reserve(config_.workspaces.size());
    for (const Workspace& workspace : config_.workspaces)
        summaries.push_back({workspace.id, workspace.name, workspace.windowCount()});
    return summaries;
}

std::vector<MenuItem> WorkspacesProvider::items() {
    std::vector<MenuItem> result;
    // E.g. ten workspaces show indices 0 to 6, then Capture Setup as the eighth item; three
    // workspaces show all three plus Capture Setup.
    const auto shown = std::min<std::size_t>(config_.workspaces.size(), dialCount);
    for (std::size_t index = 0; index < shown; ++index)
        result.push_back(itemFor(config_.workspaces[index]));
    MenuItem capture(QStringLiteral("Capture Setup"),
                     MenuItem::Icon::symbol(QStringLiteral("plus.viewfinder")));
    capture.action = [weak = std::weak_ptr(self_)] {
        if (auto self = weak.lock())
            (*self)->captureSetupTapped();
    };
    result.push_back(std::move(capture));
    return result;
}

MenuItem WorkspacesProvider::itemFor(const Workspace& workspace) {
    MenuItem item(workspace.name, MenuItem::Icon::symbol(QStringLiteral("rectangle.3.group")));
    // E.g. two apps with five windows in all gives "2 apps · 5 windows".
    item.sublabel = QStringLiteral(u"%1 apps \u00b7 %2 windows")
                        .arg(qsizetype(workspace.apps.size()))
                        .arg(workspace.windowCount());
    // The copy taken now is what the item restores.
    auto restoreCopy = [restore = services_.restore, workspace] { restore(workspace); };
    // The default action and the Restore menu action share this copy, so they restore the
    // workspace as it was when the menu was built, even if it was since updated or deleted.
    item.action = restoreCopy;
    const std::weak_ptr<WorkspacesProvider*> weak = self_;
    const QUuid id = workspace.id;
    // Update and Delete go by id rather than position, so they reach the workspace wherever it has
    // moved.
    item.menuActions = {
        MenuAction(QStringLiteral("Restore"), restoreCopy),
        MenuAction(QStringLiteral("Update with Current Setup"),
                   [weak, id] {
                       if (auto self = weak.lock())
                           (*self)->update(id);
                   }),
        MenuAction(QStringLiteral("Delete"),
                   [weak, id] {
                       if (auto self = weak.lock())
                           (*self)->deleteWorkspace(id);
                   }),
    };
    return item;
}

std::int64_t WorkspacesProvider::removableItemCount() {
    // Matches items(): only workspaces shown on the dial can be removed from it, and Capture Setup
    // is not counted.
    return std::min<std::int64_t>(std::int64_t(config_.workspaces.size()), dialCount);
}

std::optional<SectionProvider::Removal> WorkspacesProvider::removeItem(std::int64_t index) {
    std::function<void()> undo = remove(index);
    // An empty undo means the index was out of range and nothing was removed.
    if (!undo)
        return std::nullopt;
    return Removal{std::move(undo), std::nullopt};
}

bool WorkspacesProvider::moveItem(std::int64_t from, std::int64_t to) {
    return move(from, to);
}

void WorkspacesProvider::capture(const QString& name) {
    // Whole seconds: what the file keeps.
    QDateTime now = QDateTime::currentDateTimeUtc();
    // Rebuilding the time from hour, minute and second drops the milliseconds, e.g. 10:15:42.731
    // becomes 10:15:42.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    // A fresh UUID per capture keeps two captures with the same name apart.
    makeWorkspace(
        name, QUuid::createUuid(), now,
        [weak = std::weak_ptr(self_)](std::optional<Workspace> workspace) {
            auto self = weak.lock();
            if (!self || !workspace)
                return;
            WorkspacesProvider& provider = **self;
            // The count and name are read before the workspace is moved into the list, after which
            // *workspace no longer holds them.
            const std::int64_t windows = workspace->windowCount();
            const QString captured = workspace->name;
            // Inserting at the front gives the new workspace the first dial slot and pushes the
            // former seventh off the dial.
            provider.config_.workspaces.insert(provider.config_.workspaces.begin(),
                                               std::move(*workspace));
            provider.saveAndAnnounce();
            qCInfo(lcWorkspaces).noquote()
                << QStringLiteral("Captured workspace %1: %2 windows").arg(captured).arg(windows);
            provider.services_.report(captured, windows, windows);
        });
}

void WorkspacesProvider::update(const QUuid& id) {
    const std::optional<qsizetype> index = indexOf(id);
    if (!index)
        return;
    // A copy, not a reference, because the list may change or be replaced while the walk runs.
    const Workspace copy = config_.workspaces[std::size_t(*index)];
    // The id and creation time are kept so the result replaces the same record; whether it had
    // windows is fixed now, before the walk.
    makeWorkspace(copy.name, copy.id, copy.createdAt,
                  [weak = std::weak_ptr(self_),
                   hadWindows = copy.windowCount() > 0](std::optional<Workspace> snapshot) {
                      auto self = weak.lock();
                      if (!self || !snapshot)
                          return;
                      // Windows that are all gone never wipe a saved arrangement.
                      if (snapshot->windowCount() == 0 && hadWindows)
                          return;
                      WorkspacesProvider& provider = **self;
                      // Looked up again because moves, deletes or take-ins during the walk may
                      // have shifted it; a workspace deleted meanwhile is not brought back.
                      const std::optional<qsizetype> now = provider.indexOf(snapshot->id);
                      if (!now)
                          return;
                      Workspace& stored = provider.config_.workspaces[std::size_t(*now)];
                      // A rename made during the walk stands.
                      snapshot->name = stored.name;
                      // Apps, display signature and everything else come from the new snapshot;
                      // only the name is carried over.
                      stored = std::move(*snapshot);
                      // The save may take in other copies' workspaces, moving this one.
                      const QString told = QStringLiteral("Updated workspace %1: %2 windows")
                                               .arg(stored.name)
                                               .arg(stored.windowCount());
                      provider.saveAndAnnounce();
                      qCInfo(lcWorkspaces).noquote() << told;
                  });
}

void WorkspacesProvider::rename(const QUuid& id, const QString& name) {
    // E.g. " \tWork " becomes "Work"; a name made only of spaces and tabs is ignored.
    const QString trimmed = trimSpacesAndTabs(name);
    if (trimmed.isEmpty())
        return;
    const std::optional<qsizetype> index = indexOf(id);
    if (!index)
        return;
    config_.workspaces[std::size_t(*index)].name = trimmed;
    saveAndAnnounce();
}

void WorkspacesProvider::deleteWorkspace(const QUuid& id) {
    // Every workspace with that id is erased, duplicates included.
    std::erase_if(config_.workspaces,
                  [&](const Workspace& workspace) { return workspace.id == id; });
    saveAndAnnounce();
}

bool WorkspacesProvider::move(std::int64_t from, std::int64_t to) {
    const auto count = std::int64_t(config_.workspaces.size());
    // E.g. with four workspaces, move(0, 3) goes ahead, while move(0, 4) and move(2, 2) return
    // false without saving.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    auto& list = config_.workspaces;
    Workspace moving = std::move(list[std::size_t(from)]);
    list.erase(list.begin() + from);
    // Insertion is into the shortened list, so `to` is the final position: moving 0 to 3 in [A, B,
    // C, D] gives [B, C, D, A].
    list.insert(list.begin() + to, std::move(moving));
    saveAndAnnounce();
    return true;
}

std::function<void()> WorkspacesProvider::remove(std::int64_t index) {
    auto& list = config_.workspaces;
    if (index < 0 || index >= std::int64_t(list.size()))
        return {};
    Workspace removed = std::move(list[std::size_t(index)]);
    list.erase(list.begin() + index);
    saveAndAnnounce();
    // The undo owns the removed workspace and its old index; it holds no reference into the list.
    return [weak = std::weak_ptr(self_), removed = std::move(removed), index] {
        auto self = weak.lock();
        if (!self)
            return;
        WorkspacesProvider& provider = **self;
        // A second undo, or the workspace restored another way, adds nothing.
        if (provider.indexOf(removed.id))
            return;
        auto& workspaces = provider.config_.workspaces;
        // If the list shrank meanwhile, e.g. removed at 5 with three left, the workspace goes at
        // the end, index 3.
        const auto at = std::min<std::int64_t>(index, std::int64_t(workspaces.size()));
        workspaces.insert(workspaces.begin() + at, removed);
        provider.saveAndAnnounce();
    };
}

void WorkspacesProvider::restore(const QUuid& id) {
    // An unknown id restores nothing.
    if (const std::optional<qsizetype> index = indexOf(id))
        services_.restore(config_.workspaces[std::size_t(*index)]);
}

void WorkspacesProvider::captureSetupTapped() {
    if (services_.isTrusted())
        services_.showCapturePrompt();
    else
        services_.showExplainer();
}

void WorkspacesProvider::makeWorkspace(const QString& name, const QUuid& id,
                                       const QDateTime& createdAt, Snapshot done) {
    if (!services_.isTrusted()) {
        services_.showExplainer();
        // The explainer shows and `done` gets nothing at once, so capture and update end here.
        done(std::nullopt);
        return;
    }
    if (!services_.refreshCatalog) {
        // With no catalog refresh configured, the sweep starts straight away.
        sweep(name, id, createdAt, std::move(done));
        return;
    }
    // The installed applications name the windows; a folder that does not
    // answer in time is left out, and the refresh says so.
    services_.refreshCatalog([weak = std::weak_ptr(self_), name, id, createdAt,
                              done = std::move(done)](const QStringList&) mutable {
        if (auto self = weak.lock())
            (*self)->sweep(name, id, createdAt, std::move(done));
    });
}

void WorkspacesProvider::sweep(const QString& name, const QUuid& id, const QDateTime& createdAt,
                               Snapshot done) {
    // The targets are captured by value so snapshotOf matches windows against the same list the
    // walk was given.
    const QList<SweepTarget> targets = services_.access.sweepTargets();
    services_.walk(targets, [weak = std::weak_ptr(self_), targets, name, id, createdAt,
                             done = std::move(done)](const QList<LiveWindow>& live) {
        auto self = weak.lock();
        if (!self)
            return;
        // Access lost during the walk ends the snapshot without a word.
        if (!(*self)->services_.isTrusted()) {
            done(std::nullopt);
            return;
        }
        done((*self)->snapshotOf(targets, live, name, id, createdAt));
    });
}

Workspace WorkspacesProvider::snapshotOf(const QList<SweepTarget>& targets,
                                         const QList<LiveWindow>& live, const QString& name,
                                         const QUuid& id, const QDateTime& createdAt) const {
    // The window's own process, else the first of its application.
    const auto targetOf = [&targets](const LiveWindow& window) -> const SweepTarget* {
        // E.g. targets for one bundle with pids 10 and 20: a window of pid 20 gets the second, one
        // of pid 30 gets the first; no bundle match gives nullptr, and its record then has no
        // path, arguments, command line or folder.
        const SweepTarget* first = nullptr;
        for (const SweepTarget& target : targets) {
            if (target.bundleID != window.window.bundleID)
                continue;
            if (target.pid == window.pid)
                return &target;
            if (!first)
                first = &target;
        }
        return first;
    };

    // One record per application, except that a program recorded by its
    // command line gets one record per process: each ran its own.
    std::vector<AppRecord> apps;
    QHash<QString, std::size_t> appIndex;
    for (const LiveWindow& window : live) {
        const QString& bundleID = window.window.bundleID;
        const SweepTarget* target = targetOf(window);
        const bool ownCommand = target && target->commandLine;
        const QString key =
            ownCommand ? bundleID + QLatin1Char('\n') + QString::number(window.pid) : bundleID;
        auto found = appIndex.constFind(key);
        if (found == appIndex.constEnd()) {
            // Each key's first window creates its record, so records start in order of first
            // appearance.
            found = appIndex.insert(key, apps.size());
            apps.push_back({bundleID,
                            target ? target->appPath : std::nullopt,
                            {},
                            target ? target->arguments : std::nullopt,
                            target ? target->commandLine : std::nullopt,
                            target ? target->workingDirectory : std::nullopt});
        }
        apps[*found].windows.push_back(
            {window.window.title, window.window.frame, window.isMinimized, window.documentURL});
    }
    // The stable sort keeps per-process records of one bundle ID in the order they were first
    // seen.
    std::stable_sort(apps.begin(), apps.end(), [](const AppRecord& a, const AppRecord& b) {
        return codePointLess(a.bundleID, b.bundleID);
    });
    // The display signature is read from the monitors as they are when the walk ends.
    return Workspace{id, name, createdAt, displaySignature(), std::move(apps)};
}

QString WorkspacesProvider::displaySignature() const {
    return vellaro::displaySignature(services_.access.windowSystem().monitors());
}

std::optional<qsizetype> WorkspacesProvider::indexOf(const QUuid& id) const {
    const auto& list = config_.workspaces;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const Workspace& workspace) { return workspace.id == id; });
    if (found == list.end())
        return std::nullopt;
    // The first match wins if ids repeat.
    return qsizetype(found - list.begin());
}

void WorkspacesProvider::saveAndAnnounce() {
    // The store writes later, off the main thread; changed() is called right away.
    store_.save(config_);
    changed();
}

} // namespace vellaro
