/*
 * Maps each SectionKind to a newly made provider that the caller owns, handing it shared platform
 * services. For apps, workspaces, windows and clipboard it also passes a callback that shows a
 * shared window or explainer when the provider asks.
 */
#include "app/SectionProviderFactory.h"

#include "app/AccessibilityExplainerView.h"
#include "app/AccessibilityPermission.h"
#include "app/ActionsSection.h"
#include "app/Logging.h"
#include "apppicker/AddAppPickerController.h"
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
#include "workspaces/DesktopWindowAccess.h"
#include "workspaces/DesktopWorkspacesProvider.h"
#include "workspaces/WindowsProvider.h"

namespace vellaro {

std::unique_ptr<SectionProvider> makeSectionProvider(SectionKind kind) {
    switch (kind) {
    case SectionKind::apps:
        // The lambdas capture nothing and look up the shared controllers only when they are
        // called.
        return makeDesktopAppsProvider([] { AddAppPickerController::shared().show(); });
    case SectionKind::workspaces:
        return makeDesktopWorkspacesProvider(
            [] { AccessibilityPermission::shared().showExplainer(); });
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
    // Reached only for a kind outside the listed enumerators, such as a value cast from an
    // integer, which then gets an EmptySectionProvider instead of null.
    return std::make_unique<EmptySectionProvider>();
}

} // namespace vellaro
