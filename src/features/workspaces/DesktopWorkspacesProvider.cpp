#include "features/workspaces/DesktopWorkspacesProvider.h"

#include "features/workspaces/DesktopWindowAccess.h"
#include "features/workspaces/RestoreEngine.h"
#include "platform/apps/AppCatalog.h"
#include "platform/apps/ProcessAppLauncher.h"
#include "platform/apps/X11RunningApps.h"
#include "platform/keptfiles/UserFolders.h"
#include "platform/time/QtScheduler.h"
#include "platform/windows/X11WindowAccessTrust.h"

namespace vellaro {

std::unique_ptr<WorkspacesProvider>
makeDesktopWorkspacesProvider(std::function<void()> showExplainer,
                              std::function<void()> showCapturePrompt,
                              RestoreServices::Report report) {
    static const AppCatalog catalog;
    static ProcessAppLauncher launcher;
    // The one restore engine, reporting for the provider made here (the data
    // source makes it once and keeps it for the whole run). Never deleted at
    // exit: a restore still running must not outlive its scheduler.
    static RestoreEngine* engine = nullptr;
    delete engine;
    engine = new RestoreEngine(
        RestoreServices{desktopWindowAccess(), concurrentWindowWalk(desktopWalkAccess()), catalog,
                        launcher, X11RunningApps::shared(), QtScheduler::shared(), report});
    return std::make_unique<WorkspacesProvider>(
        WorkspacesStore(dataFolder()),
        WorkspacesProvider::Services{
            desktopWindowAccess(), concurrentWindowWalk(desktopWalkAccess()),
            [] { return X11WindowAccessTrust::shared().isTrusted(); }, std::move(showExplainer),
            std::move(showCapturePrompt),
            [](const Workspace& workspace) { engine->restore(workspace); }, std::move(report)});
}

} // namespace vellaro
