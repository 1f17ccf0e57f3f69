/*
 * Builds each dial section's provider from the program's services, wiring its callbacks back into
 * those services. Parts holds what providers share: the pasteboard, key sender, front application
 * and audio input are made on first need and reused. The restore engine and capture prompt are
 * replaced by each workspaces provider made. Lambdas capture the services by reference and Parts
 * by raw pointer, so the services and this factory must outlive every provider.
 */
#include "app/shell/SectionProviderFactory.h"

#include "app/shell/AccessibilityExplainerView.h"
#include "app/shell/AccessibilityPermission.h"
#include "app/shell/AppServices.h"
#include "app/shell/Logging.h"
#include "app/shell/MicrophoneExplainerView.h"
#include "app/shell/MicrophonePermission.h"
#include "features/actions/ActionsProvider.h"
#include "features/actions/SystemActionRunners.h"
#include "features/apps/AppIcons.h"
#include "features/apps/AppsProvider.h"
#include "features/apps/PinnedEntryCheck.h"
#include "features/clipboard/ClipboardProvider.h"
#include "features/clipboard/ClipboardStore.h"
#include "features/clipboard/RunningAppsFrontApplication.h"
#include "features/files/FilesProvider.h"
#include "features/sound/SoundProvider.h"
#include "features/workspaces/CatalogRefresh.h"
#include "features/workspaces/RestoreEngine.h"
#include "features/workspaces/WindowsProvider.h"
#include "features/workspaces/WorkspacesProvider.h"
#include "model/EmptySectionProvider.h"
#include "platform/alerts/FailureAlert.h"
#include "platform/apps/AppCatalog.h"
#include "platform/apps/AppCatalogLookups.h"
#include "platform/apps/ProcessAppLauncher.h"
#include "platform/apps/X11RunningApps.h"
#include "platform/audio/AudioInputMute.h"
#include "platform/clipboard/X11Pasteboard.h"
#include "platform/files/PathLanes.h"
#include "platform/input/XTestKeySender.h"
#include "platform/keptfiles/UserFolders.h"
#include "platform/systemactions/SystemActions.h"
#include "platform/windows/X11WindowAccessTrust.h"
#include "platform/x11/X11InputGrab.h"
#include "windows/apppicker/AddAppPickerController.h"
#include "windows/capturename/CaptureNamePrompt.h"
#include "windows/clipboardhistory/ClipboardHistoryWindowController.h"
#include "windows/restorereport/RestoreReportHUD.h"

#include <QCoreApplication>

namespace vellaro {

// What the providers share, made with the first provider that needs it.
struct SectionProviderFactory::Parts {
    // The launcher needs the scheduler, so Parts is built with it; every unique_ptr member starts
    // empty.
    explicit Parts(Scheduler& scheduler) : launcher(scheduler) {}

    AppCatalog catalog;
    ProcessAppLauncher launcher;
    // Made together in makeClipboard on first need, then shared by every clipboard provider.
    std::unique_ptr<X11Pasteboard> pasteboard;
    std::unique_ptr<XTestKeySender> keySender;
    std::unique_ptr<RunningAppsFrontApplication> frontApplication;
    std::unique_ptr<AudioInputMute> input;
    // Reports for the workspaces provider made last; a restore still running
    // ends with it.
    std::unique_ptr<RestoreEngine> restoreEngine;
    // Bound to the workspaces provider made last.
    std::unique_ptr<CaptureNamePrompt> capturePrompt;
};

// Parts itself exists from construction; only its pointer members wait for first use.
SectionProviderFactory::SectionProviderFactory(AppServices& app)
    : app_(app), parts_(std::make_unique<Parts>(app.scheduler())) {}

SectionProviderFactory::~SectionProviderFactory() = default;

// Each listed kind returns inside the switch; only a value matching no case falls through to the
// empty provider.
std::unique_ptr<SectionProvider> SectionProviderFactory::make(SectionKind kind) {
    switch (kind) {
    case SectionKind::apps:
        return makeApps();
    case SectionKind::workspaces:
        return makeWorkspaces();
    case SectionKind::windows:
        // Made fresh on each call with nothing cached in Parts; its callback shows the
        // accessibility explainer.
        return std::make_unique<WindowsProvider>(
            app_.windowAccess(), app_.windowAccessTrust(), app_.scheduler(),
            [&app = app_] { app.accessibility().showExplainer(); });
    case SectionKind::clipboard:
        return makeClipboard();
    case SectionKind::files:
        return std::make_unique<FilesProvider>(app_.desktop(), app_.scheduler());
    case SectionKind::sound:
        return std::make_unique<SoundProvider>(app_.audio());
    case SectionKind::actions:
        return makeActions();
    }
    return std::make_unique<EmptySectionProvider>();
}

// The installed applications of the XDG data folders, windows from the X
// server, programs started by their desktop entries and apps.json in the
// data folder.
std::unique_ptr<SectionProvider> SectionProviderFactory::makeApps() {
    // A catalog of its own rather than parts_->catalog; the index lambda captures it by value, so
    // the scan has its copy after this returns.
    const AppCatalog catalog;
    return std::make_unique<AppsProvider>(
        std::make_unique<AppsStore>(AppsStore::defaultFilePath(),
                                    AppsStore::desktopDefaults(catalog)),
        std::make_unique<InstalledAppsIndex>(
            [catalog] { return InstalledAppsIndex::scanCatalog(catalog); }),
        AppsProvider::Services{
            catalog, app_.runningApps(), parts_->launcher, app_.desktop(),
            [&icons = app_.appIcons()](const QString& name) { return icons.icon(name); },
            [&icons = app_.appIcons()](QObject* context, std::function<void()> arrived) {
                // Bound to context, so Qt drops the connection when context is destroyed.
                QObject::connect(&icons, &AppIcons::arrived, context, std::move(arrived));
            },
            [&app = app_] { app.appPicker().show(); }, &showFailureAlert,
            pinnedEntryCheckOnLanes(pathLanes(), app_.catalogLookups())});
}

// The data folder's workspaces.json, the X window access, the restore
// engine, the name prompt for a capture and the report of how it went.
std::unique_ptr<SectionProvider> SectionProviderFactory::makeWorkspaces() {
    // One report callback, given to both the restore engine and the provider, so both show the
    // same restore-report window.
    const RestoreEngine::Services::Report report =
        [&app = app_](const QString& name, std::int64_t restored, std::int64_t total) {
            app.restoreReport().show(name, restored, total);
        };
    // Likewise one catalog refresh shared by the engine and the provider.
    const CatalogRefresh refreshCatalog =
        sweepCatalogRefresh(app_.sweepCatalog(), app_.catalogLookups(),
                            QCoreApplication::instance(), &showFailureAlert);
    RestoreEngine::Services restoring{
        app_.windowAccess(), concurrentWindowWalk(app_.walkAccess()), parts_->catalog,
        parts_->launcher, app_.runningApps(), app_.scheduler(), report, &showFailureAlert};
    restoring.refreshCatalog = refreshCatalog;
    // Each call replaces the shared engine with a new one, which this provider's restore callback
    // points at.
    parts_->restoreEngine = std::make_unique<RestoreEngine>(std::move(restoring));
    auto provider = std::make_unique<WorkspacesProvider>(
        WorkspacesStore(dataFolder()),
        WorkspacesProvider::Services{
            app_.windowAccess(), concurrentWindowWalk(app_.walkAccess()),
            [&app = app_] { return app.windowAccessTrust().isTrusted(); },
            [&app = app_] { app.accessibility().showExplainer(); },
            [parts = parts_.get()] {
                // Reads capturePrompt when called, not when made, because the prompt is created
                // below, after the provider exists.
                if (parts->capturePrompt)
                    parts->capturePrompt->show();
            },
            [engine = parts_->restoreEngine.get()](const Workspace& workspace) {
                // Holds the raw pointer of the engine made just above.
                engine->restore(workspace);
            },
            report, refreshCatalog});
    // Its window goes with this factory, before the application object.
    WorkspacesProvider* made = provider.get();
    // The prompt needs the provider for its count and for capture, and the provider reaches the
    // prompt only through parts, so the provider comes first; made stays valid while the returned
    // provider lives.
    parts_->capturePrompt = std::make_unique<CaptureNamePrompt>(
        app_.frame(), [made] { return qsizetype(made->workspaces().size()); },
        [made](const QString& name) { made->capture(name); });
    return provider;
}

// The X clipboard, XTest for the paste shortcut, the window-access grant, the
// sealed store in the data folder, and the application of the active window
// named by its desktop entry.
std::unique_ptr<SectionProvider> SectionProviderFactory::makeClipboard() {
    // Only the first clipboard provider makes these three; later ones reuse them.
    if (!parts_->pasteboard) {
        parts_->pasteboard = std::make_unique<X11Pasteboard>(app_.scheduler());
        parts_->keySender = std::make_unique<XTestKeySender>();
        parts_->frontApplication = std::make_unique<RunningAppsFrontApplication>(
            app_.runningApps(),
            [&lookups = app_.catalogLookups()](const QString& id, QObject* context,
                                               std::function<void(const QString&)> answer) {
                // Turns the lookup's result into the entry's name, or an empty string when no
                // entry was found.
                lookups.find(id, context,
                             [answer = std::move(answer)](AppCatalogLookups::Found found) {
                                 answer(found.entry ? found.entry->name : QString());
                             });
            });
    }
    ClipboardProvider::Services services{*parts_->pasteboard,
                                         *parts_->frontApplication,
                                         app_.settings(),
                                         app_.scheduler(),
                                         *parts_->keySender,
                                         app_.windowAccessTrust(),
                                         [&app = app_] { app.clipboardHistory().show(); }};
    // Set outside the brace list; a plain function pointer, so it needs no capture.
    services.keyboardGrabbed = &X11InputGrab::held;
    return std::make_unique<ClipboardProvider>(std::move(services),
                                               ClipboardStore::makeDefault(app_.scheduler()));
}

// The desktop's system actions, the sound server's default source and the
// microphone grant.
std::unique_ptr<SectionProvider> SectionProviderFactory::makeActions() {
    // One input mute over the sound service, shared by every actions provider.
    if (!parts_->input)
        parts_->input = std::make_unique<AudioInputMute>(app_.audio());
    SystemActions& actions = app_.systemActions();
    // Every action runner hands its work to the microphone permission's perform() instead of
    // running it directly.
    return std::make_unique<ActionsProvider>(
        app_.settings(), app_.microphone(), *parts_->input, actions.keepAwake(),
        systemActionRunners(actions, [&app = app_](std::function<void()> action) {
            app.microphonePermission().perform(std::move(action));
        }));
}

} // namespace vellaro
