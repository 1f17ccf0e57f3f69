/*
 * Wires the desktop's services into an AppsProvider: the store at the default path with the
 * desktop's favourites as first pins, an index that scans the catalog, X11 window tracking and a
 * process launcher.
 */
#include "features/apps/DesktopAppsProvider.h"

#include "features/apps/AppIcons.h"
#include "platform/alerts/FailureAlert.h"
#include "platform/apps/ProcessAppLauncher.h"
#include "platform/apps/X11RunningApps.h"
#include "platform/session/Desktop.h"

namespace vellaro {

std::unique_ptr<AppsProvider> makeDesktopAppsProvider(std::function<void()> showPicker) {
    // Static, because Services keeps only a reference to the launcher; every provider made here
    // shares this one.
    static ProcessAppLauncher launcher;
    const AppCatalog catalog;
    // The scan lambda holds its own copy of the catalog, since the index runs it later on a lane.
    return std::make_unique<AppsProvider>(
        std::make_unique<AppsStore>(AppsStore::defaultFilePath(),
                                    AppsStore::desktopDefaults(catalog)),
        std::make_unique<InstalledAppsIndex>(
            [catalog] { return InstalledAppsIndex::scanCatalog(catalog); }),
        AppsProvider::Services{
            catalog, X11RunningApps::shared(), launcher, Desktop::shared(),
            [](const DesktopEntry& entry) { return AppIcons::shared().icon(entry); },
            std::move(showPicker), &showFailureAlert});
}

} // namespace vellaro
