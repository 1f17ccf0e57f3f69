/*
 * Builds the desktop's workspaces provider by wiring a store over the data folder to window
 * access, a concurrent window walk, the trust check, the restore engine, the report panel and the
 * two prompt callbacks.
 */
#include "workspaces/DesktopWorkspacesProvider.h"

#include "platform/session/UserFolders.h"
#include "platform/windows/X11WindowAccessTrust.h"
#include "workspaces/DesktopWindowAccess.h"
#include "workspaces/RestoreEngine.h"
#include "workspaces/RestoreReportHUD.h"

namespace vellaro {

std::unique_ptr<WorkspacesProvider>
makeDesktopWorkspacesProvider(std::function<void()> showExplainer,
                              std::function<void()> showCapturePrompt) {
    // The window access and walk are created here, once. The trust, restore and report lambdas
    // look up their shared instances each time they run, so trust is read fresh on every check.
    return std::make_unique<WorkspacesProvider>(
        WorkspacesStore(dataFolder()),
        WorkspacesProvider::Services{
            desktopWindowAccess(), concurrentWindowWalk(desktopWalkAccess()),
            [] { return X11WindowAccessTrust::shared().isTrusted(); }, std::move(showExplainer),
            std::move(showCapturePrompt),
            [](const Workspace& workspace) { RestoreEngine::shared().restore(workspace); },
            [](const QString& name, std::int64_t restored, std::int64_t total) {
                RestoreReportHUD::shared().show(name, restored, total);
            }});
}

} // namespace vellaro
