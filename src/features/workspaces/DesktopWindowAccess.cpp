/*
 * Makes a WindowAccess whose application identities and desktop-entry paths come from the catalog,
 * and hands it this process's id.
 */
#include "features/workspaces/DesktopWindowAccess.h"

#include "features/workspaces/SweepCatalog.h"
#include "features/workspaces/WindowAccess.h"

#include <QCoreApplication>

namespace vellaro {

// The catalog is captured by reference, so it must outlive the returned access.
WindowAccess desktopWindowAccessOn(WindowSystem& windows, const SweepCatalog& catalog) {
    return WindowAccess(
        windows, [&catalog](const ClientWindow& window) { return catalog.identityOf(window); },
        [&catalog](const QString& bundleID) { return catalog.entryPath(bundleID); },
        std::uint32_t(QCoreApplication::applicationPid()));
}

} // namespace vellaro
