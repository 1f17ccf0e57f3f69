#pragma once

#include "platform/apps/AppIdentity.h"
#include "platform/windows/ClientWindow.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>

namespace vellaro {

class AppCatalog;
class AppCatalogLookups;

// What window access knows of the installed applications: the identity
// the catalog's last scan gives (desktop IDs, StartupWMClass) and the
// desktop file of each shown ID. Read from any thread, never waiting on a
// folder; brought up to date on the main thread, through the catalog's
// look-ups, before each capture and each restore pass. Until the first
// scan answers, applications are known by their windows' own clues.
class SweepCatalog {
public:
    // Runs with the applications folders that did not answer in time.
    using Refreshed = std::function<void(const QStringList& notAnswering)>;

    explicit SweepCatalog(const AppCatalog& catalog);

    // Scans the catalog again through `lookups`; `refreshed` runs later on
    // the main thread while `context` lives, once what it says is in place.
    void refresh(AppCatalogLookups& lookups, QObject* context, Refreshed refreshed);
    // Takes the shown entries of a scan as what is known.
    void take(const std::vector<DesktopEntry>& shown);

    QString identityOf(const ClientWindow& window) const;
    // The desktop file of a shown application; empty when none is known.
    QString entryPath(const QString& bundleID) const;

private:
    const AppIdentity::IdForPath idForPath_;
    mutable std::mutex mutex_;
    std::shared_ptr<const AppIdentity> identity_;
    QHash<QString, QString> paths_;
};

} // namespace vellaro
