#include "app/SectionProviderFactory.h"

#include "app/AccessibilityExplainerView.h"
#include "app/AccessibilityPermission.h"
#include "app/ActionsSection.h"
#include "app/Logging.h"
#include "apppicker/AddAppPickerController.h"
#include "capturename/CaptureNamePrompt.h"
#include "capturename/CaptureNameView.h"
#include "clipboard/DesktopClipboardProvider.h"
#include "clipboardhistory/ClipboardHistoryWindowController.h"
#include "model/EmptySectionProvider.h"
#include "platform/audio/AudioSystem.h"
#include "platform/session/Desktop.h"
#include "platform/time/QtScheduler.h"
#include "platform/windows/X11WindowAccessTrust.h"
#include "providers/apps/DesktopAppsProvider.h"
#include "providers/files/FilesProvider.h"
#include "providers/sound/SoundProvider.h"
#include "restorereport/RestoreReportHUD.h"
#include "workspaces/DesktopWindowAccess.h"
#include "workspaces/DesktopWorkspacesProvider.h"
#include "workspaces/WindowsProvider.h"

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
