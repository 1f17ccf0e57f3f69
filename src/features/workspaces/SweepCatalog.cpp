/*
 * Keeps a snapshot of application identity and entry paths that each catalog scan replaces whole,
 * read under a mutex from any thread. refresh starts a scan whose answer take installs before the
 * callback runs; identityOf copies the shared identity pointer under the lock and resolves the
 * window outside it, so a slow look-up never holds the mutex.
 */
#include "features/workspaces/SweepCatalog.h"

#include "platform/apps/AppCatalogLookups.h"

namespace vellaro {

SweepCatalog::SweepCatalog(const AppCatalog& catalog)
    : idForPath_([catalog](const QString& path) { return catalog.idForPath(path); }),
      identity_(std::make_shared<const AppIdentity>(std::vector<DesktopEntry>(), idForPath_)) {}

void SweepCatalog::refresh(AppCatalogLookups& lookups, QObject* context, Refreshed refreshed) {
    lookups.scan(context, [this, refreshed = std::move(refreshed)](AppCatalogLookups::Scan scan) {
        take(scan.shown);
        if (refreshed)
            refreshed(scan.notAnswering);
    });
}

void SweepCatalog::take(const std::vector<DesktopEntry>& shown) {
    // The identity and path map are built before locking, so readers wait only for the swap; a
    // duplicate ID keeps the last entry's path.
    auto identity = std::make_shared<const AppIdentity>(shown, idForPath_);
    QHash<QString, QString> paths;
    for (const DesktopEntry& entry : shown)
        paths.insert(entry.id, entry.path);
    const std::lock_guard lock(mutex_);
    identity_ = std::move(identity);
    paths_ = std::move(paths);
}

QString SweepCatalog::identityOf(const ClientWindow& window) const {
    AppIdentity::WindowClues clues{
        window.gtkApplicationId, window.kdeDesktopFile, {}, window.wmInstance, window.wmClass};
    // The process's environment is only read when the window is silent.
    if (clues.gtkApplicationId.isEmpty() && clues.kdeDesktopFile.isEmpty() && window.pid != 0)
        clues.launchedDesktopFile = AppIdentity::launchedDesktopFile(window.pid);
    std::shared_ptr<const AppIdentity> identity;
    {
        const std::lock_guard lock(mutex_);
        // The copied pointer keeps this snapshot alive even if take replaces it while forWindow
        // runs.
        identity = identity_;
    }
    return identity->forWindow(clues);
}

QString SweepCatalog::entryPath(const QString& bundleID) const {
    // An unknown identifier gives an empty string.
    const std::lock_guard lock(mutex_);
    return paths_.value(bundleID);
}

} // namespace vellaro
