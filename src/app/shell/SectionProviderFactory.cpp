#include "app/shell/SectionProviderFactory.h"

#include "app/shell/AccessibilityExplainerView.h"
#include "app/shell/AccessibilityPermission.h"
#include "app/shell/ActionsSection.h"
#include "app/shell/Logging.h"
#include "features/apps/DesktopAppsProvider.h"
#include "features/clipboard/DesktopClipboardProvider.h"
#include "features/files/FilesProvider.h"
#include "features/sound/SoundProvider.h"
#include "features/workspaces/DesktopWindowAccess.h"
#include "features/workspaces/DesktopWorkspacesProvider.h"
#include "features/workspaces/WindowsProvider.h"
#include "model/EmptySectionProvider.h"
#include "platform/audio/AudioSystem.h"
#include "platform/session/Desktop.h"
#include "platform/time/QtScheduler.h"
#include "platform/windows/X11WindowAccessTrust.h"
#include "windows/apppicker/AddAppPickerController.h"
#include "windows/capturename/CaptureNamePrompt.h"
#include "windows/capturename/CaptureNameView.h"
#include "windows/clipboardhistory/ClipboardHistoryWindowController.h"
#include "windows/restorereport/RestoreReportHUD.h"

namespace vellaro {

namespace {

// The workspaces section with its windows: the restore report, and the name
// prompt bound to the provider made here (the data source makes it once and
// keeps it for the whole run). The prompt is never deleted at exit: its
// window must not outlive the application object.
std::unique_ptr<SectionProvider> makeWorkspacesSection() {
    static CaptureNamePrompt* prompt = nullptr;
    auto provider = makeDesktopWorkspacesProvider(
        [] { AccessibilityPermission::shared().showExplainer(); },
        [] {
            if (prompt)
                prompt->show();
        },
        [](const QString& name, std::int64_t restored, std::int64_t total) {
            RestoreReportHUD::shared().show(name, restored, total);
        });
    WorkspacesProvider* made = provider.get();
    delete prompt;
    prompt = new CaptureNamePrompt([made] { return qsizetype(made->workspaces().size()); },
                                   [made](const QString& name) { made->capture(name); });
    return provider;
}

} // namespace

std::unique_ptr<SectionProvider> makeSectionProvider(SectionKind kind) {
    switch (kind) {
    case SectionKind::apps:
        return makeDesktopAppsProvider([] { AddAppPickerController::shared().show(); });
    case SectionKind::workspaces:
        return makeWorkspacesSection();
    case SectionKind::windows:
        return std::make_unique<WindowsProvider>(
            desktopWindowAccess(), X11WindowAccessTrust::shared(), QtScheduler::shared(),
            [] { AccessibilityPermission::shared().showExplainer(); });
    case SectionKind::clipboard:
        return makeDesktopClipboardProvider(
            [] { ClipboardHistoryWindowController::shared().show(); });
    case SectionKind::files:
        return std::make_unique<FilesProvider>(Desktop::shared(), QtScheduler::shared());
    case SectionKind::sound:
        return std::make_unique<SoundProvider>(AudioSystem::shared());
    case SectionKind::actions:
        return makeActionsProvider();
    }
    return std::make_unique<EmptySectionProvider>();
}

} // namespace vellaro
