/*
 * Lazily builds and owns the program's long-lived services. Each accessor makes its service on
 * first call through `made`, and the maker asks for the services it needs through their own
 * accessors, so one request can build a chain of others. Every instance lives in Parts. Only the
 * scheduler is made with Parts itself. A few makers also fill a neighbouring slot first (the walk
 * window system, the two grabbers, the section factory) and hand the new service a reference to
 * it. The Services-returning methods at the end bundle references into fresh structs for windows
 * to take.
 */
#include "app/shell/AppServices.h"

#include "app/shell/AccessibilityExplainerView.h"
#include "app/shell/AccessibilityPermission.h"
#include "app/shell/ConsoleTriggersService.h"
#include "app/shell/DesktopSettingsPanes.h"
#include "app/shell/HotKeyCenter.h"
#include "app/shell/MicrophoneExplainerView.h"
#include "app/shell/MicrophonePermission.h"
#include "app/shell/MouseTriggerCenter.h"
#include "app/shell/SectionProviderFactory.h"
#include "features/apps/AppIcons.h"
#include "features/dial/MaterialBackdrop.h"
#include "features/dial/MouseHapticsFeedback.h"
#include "features/workspaces/DesktopWindowAccess.h"
#include "features/workspaces/MainMonitor.h"
#include "features/workspaces/PointerScreen.h"
#include "features/workspaces/SweepCatalog.h"
#include "features/workspaces/WindowAccess.h"
#include "model/AppsPaneSource.h"
#include "model/ProviderAs.h"
#include "model/SettingsStore.h"
#include "model/WindowAppearance.h"
#include "platform/apps/AppCatalogLookups.h"
#include "model/SymbolCatalog.h"
#include "platform/apps/RunningAppsWindowFocus.h"
#include "platform/apps/X11RunningApps.h"
#include "platform/audio/PulseAudioMicrophoneAuthorization.h"
#include "platform/audio/PulseAudioSystem.h"
#include "platform/files/PathLanes.h"
#include "platform/haptics/MouseHapticsClient.h"
#include "platform/icons/ThemeIcons.h"
#include "platform/input/XcbButtonGrabber.h"
#include "platform/input/XcbHotKeyGrabber.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/keptfiles/UserFolders.h"
#include "platform/session/FreedesktopDesktop.h"
#include "platform/session/LoginItem.h"
#include "platform/session/Notifications.h"
#include "platform/session/PortalAppearance.h"
#include "platform/session/ScreenshotFolder.h"
#include "platform/systemactions/SystemActions.h"
#include "platform/time/QtScheduler.h"
#include "platform/updater/HostInfo.h"
#include "platform/updater/InstallLocation.h"
#include "platform/windows/CompositingManager.h"
#include "platform/windows/X11WindowAccessTrust.h"
#include "platform/windows/X11WindowSystem.h"
#include "windows/apppicker/AddAppPickerController.h"
#include "windows/clipboardhistory/ClipboardHistoryWindowController.h"
#include "windows/restorereport/RestoreReportHUD.h"
#include "windows/updates/UpdateWindowController.h"
#include "windows/updates/UpdaterCenter.h"

#include <QCoreApplication>

#include <optional>

namespace vellaro {

namespace {

// The service in `slot`, made by `make` when there is none yet.
template <typename T, typename Make>
T& made(std::unique_ptr<T>& slot, Make make) {
    // An empty slot is filled with `make()`'s result, and later calls return that same object, so
    // each maker runs once per slot. If `make` throws, the slot stays empty and the next call
    // tries again.
    if (!slot)
        slot = make();
    return *slot;
}

} // namespace

// In the order of making: what a service takes is declared above it, so it
// is destroyed after it.
struct AppServices::Parts {
    // Made together with Parts rather than on demand, so `scheduler()` dereferences without a
    // check and every maker that passes `scheduler()` can rely on it existing.
    std::unique_ptr<QtScheduler> scheduler = std::make_unique<QtScheduler>();
    std::unique_ptr<Notifications> notifications;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<PortalAppearance> appearance;
    std::unique_ptr<FreedesktopDesktop> desktop;
    std::unique_ptr<DesktopSettingsPanes> settingsPanes;
    std::unique_ptr<X11WindowAccessTrust> windowAccessTrust;
    std::unique_ptr<AppCatalogLookups> catalogLookups;
    std::unique_ptr<SweepCatalog> sweepCatalog;
    std::unique_ptr<X11WindowSystem> windowSystem;
    std::unique_ptr<WindowAccess> windowAccess;
    // Declared before `walkAccess`, so it is destroyed after the access built over it.
    std::unique_ptr<X11WindowSystem> walkWindowSystem;
    std::unique_ptr<WindowAccess> walkAccess;
    std::unique_ptr<X11RunningApps> runningApps;
    std::unique_ptr<RunningAppsWindowFocus> windowFocus;
    std::unique_ptr<MouseHapticsClient> haptics;
    // Declared after `haptics`, so this feedback is destroyed before the client it was made from.
    std::unique_ptr<MouseHapticsFeedback> dialHaptics;
    std::unique_ptr<PulseAudioSystem> audio;
    std::unique_ptr<PulseAudioMicrophoneAuthorization> microphone;
    std::unique_ptr<ThemeIcons> themeIcons;
    std::unique_ptr<AppIcons> appIcons;
    std::unique_ptr<SystemActions> systemActions;
    std::unique_ptr<UpdaterCenter> updater;
    std::unique_ptr<LoginItem> loginItem;
    // Declared before `hotKeys`, so the grabber outlives the center that holds a reference to it.
    std::unique_ptr<XcbHotKeyGrabber> hotKeyGrabber;
    std::unique_ptr<HotKeyCenter> hotKeys;
    // Declared before `mouseTrigger`, so the grabber outlives the center that refers to it.
    std::unique_ptr<XcbButtonGrabber> buttonGrabber;
    std::unique_ptr<MouseTriggerCenter> mouseTrigger;
    std::unique_ptr<ConsoleTriggersService> consoleTriggers;
    std::unique_ptr<AccessibilityPermission> accessibility;
    std::unique_ptr<MicrophonePermission> microphonePermission;
    std::unique_ptr<RestoreReportHUD> restoreReport;
    // The sections' providers and the windows over them go first.
    std::unique_ptr<SectionProviderFactory> sections;
    std::unique_ptr<MenuDataSource> menu;
    std::unique_ptr<ClipboardHistoryWindowController> clipboardHistory;
    std::unique_ptr<AddAppPickerController> appPicker;
};

AppServices::AppServices() : parts_(std::make_unique<Parts>()) {
    // The theme's symbols are found off the main thread; start before the
    // dial first needs them.
    SymbolCatalog::prepareThemeSymbols();
}

// Defaulted here, where Parts is complete, because destroying `unique_ptr<Parts>` needs the full
// type.
AppServices::~AppServices() = default;

Scheduler& AppServices::scheduler() {
    return *parts_->scheduler;
}

Notifications& AppServices::notifications() {
    return made(parts_->notifications, [] { return std::make_unique<Notifications>(); });
}

Defaults& AppServices::defaults() {
    return made(parts_->defaults,
                [] { return std::make_unique<Defaults>(Defaults::standardFilePath()); });
}

// Making the settings store first makes the notifications service it is given.
SettingsStore& AppServices::settings() {
    return made(parts_->settings,
                [this] { return std::make_unique<SettingsStore>(dataFolder(), notifications()); });
}

Appearance& AppServices::appearance() {
    return made(parts_->appearance, [this] { return PortalAppearance::ofDesktop(scheduler()); });
}

Desktop& AppServices::desktop() {
    return made(parts_->desktop, [] { return std::make_unique<FreedesktopDesktop>(); });
}

DesktopSettingsPanes& AppServices::settingsPanes() {
    return made(parts_->settingsPanes,
                [this] { return std::make_unique<DesktopSettingsPanes>(desktop()); });
}

X11WindowAccessTrust& AppServices::windowAccessTrust() {
    return made(parts_->windowAccessTrust,
                [this] { return std::make_unique<X11WindowAccessTrust>(scheduler()); });
}

AppCatalogLookups& AppServices::catalogLookups() {
    return made(parts_->catalogLookups, [this] {
        return std::make_unique<AppCatalogLookups>(AppCatalog(), pathLanes(), scheduler());
    });
}

SweepCatalog& AppServices::sweepCatalog() {
    // The two `catalogLookups()` calls below return one instance: the first call makes it, the
    // second finds it.
    return made(parts_->sweepCatalog, [this] {
        auto known = std::make_unique<SweepCatalog>(catalogLookups().catalog());
        // The windows section names windows by it before any capture.
        known->refresh(catalogLookups(), QCoreApplication::instance(), {});
        return known;
    });
}

X11WindowSystem& AppServices::windowSystem() {
    return made(parts_->windowSystem, [this] {
        return std::make_unique<X11WindowSystem>(X11Connection::qt(), scheduler());
    });
}

const WindowAccess& AppServices::windowAccess() {
    // Built over Qt's own connection; shares the one SweepCatalog with `walkAccess()`.
    return made(parts_->windowAccess, [this] {
        return std::make_unique<WindowAccess>(
            desktopWindowAccessOn(windowSystem(), sweepCatalog()));
    });
}

const WindowAccess& AppServices::walkAccess() {
    return made(parts_->walkAccess, [this] {
        // Walks only read: nothing waits on the scheduler off the main thread.
        parts_->walkWindowSystem =
            std::make_unique<X11WindowSystem>(X11Connection::open(), scheduler());
        return std::make_unique<WindowAccess>(
            desktopWindowAccessOn(*parts_->walkWindowSystem, sweepCatalog()));
    });
}

X11RunningApps& AppServices::runningApps() {
    return made(parts_->runningApps, [] { return X11RunningApps::withInstalledApps(); });
}

RunningAppsWindowFocus& AppServices::windowFocus() {
    return made(parts_->windowFocus,
                [this] { return std::make_unique<RunningAppsWindowFocus>(runningApps()); });
}

MouseHapticsClient& AppServices::haptics() {
    return made(parts_->haptics,
                [this] { return std::make_unique<MouseHapticsClient>(scheduler()); });
}

AudioSystem& AppServices::audio() {
    return made(parts_->audio, [this] { return std::make_unique<PulseAudioSystem>(scheduler()); });
}

MicrophoneAuthorization& AppServices::microphone() {
    return made(parts_->microphone,
                [] { return std::make_unique<PulseAudioMicrophoneAuthorization>(); });
}

ThemeIcons& AppServices::themeIcons() {
    return made(parts_->themeIcons,
                [] { return std::make_unique<ThemeIcons>(ThemeIcons::desktopOptions()); });
}

AppIcons& AppServices::appIcons() {
    return made(parts_->appIcons, [this] { return std::make_unique<AppIcons>(themeIcons()); });
}

SystemActions& AppServices::systemActions() {
    return made(parts_->systemActions, [this] {
        return std::make_unique<SystemActions>(SystemActions::Services{
            .scheduler = scheduler(),
            .screenshotFolder = &screenshotFolder,
        });
    });
}

UpdaterCenter& AppServices::updater() {
    return made(parts_->updater, [this] {
        // `defaults()` and `scheduler()` are made now, but the factory below runs only when the
        // updater asks for its window, so `settings()` and `appearance()` wait until then.
        return std::make_unique<UpdaterCenter>(UpdaterCenter::Services{
            HostInfo::ofThisBuild(), InstallLocation::ofThisProcess(), defaults(), scheduler(),
            [this](UpdaterCenter& owner) -> std::unique_ptr<UpdateWindowPresenter> {
                return std::make_unique<UpdateWindowController>(owner.model(), owner,
                                                                owner.websiteUrl(), settings(),
                                                                appearance(), scheduler());
            }});
    });
}

LoginItem& AppServices::loginItem() {
    // Starts the install's stable launcher, which survives updates.
    return made(parts_->loginItem, [] {
        return std::make_unique<LoginItem>(InstallLocation::ofThisProcess().launcherPath);
    });
}

HotKeyCenter& AppServices::hotKeys() {
    return made(parts_->hotKeys, [this] {
        // The grabber goes in its own slot first so that the center can keep a reference to an
        // object Parts owns.
        parts_->hotKeyGrabber = std::make_unique<XcbHotKeyGrabber>();
        return std::make_unique<HotKeyCenter>(*parts_->hotKeyGrabber);
    });
}

MouseTriggerCenter& AppServices::mouseTrigger() {
    return made(parts_->mouseTrigger, [this] {
        parts_->buttonGrabber = std::make_unique<XcbButtonGrabber>();
        // The button lambda reads the settings on every call, so a changed button takes effect
        // without remaking the center; the settings store is made on the lambda's first call at
        // the latest.
        return std::make_unique<MouseTriggerCenter>(
            *parts_->buttonGrabber, windowAccessTrust(),
            [this] { return settings().settings().clampedMouseTriggerButton(); });
    });
}

ConsoleTriggersService& AppServices::consoleTriggers() {
    return made(parts_->consoleTriggers, [this] {
        // Making this service forces the hot key center, the mouse trigger center and the trust
        // check into existence.
        return std::make_unique<ConsoleTriggersService>(hotKeys(), mouseTrigger(),
                                                        windowAccessTrust());
    });
}

AccessibilityPermission& AppServices::accessibility() {
    return made(parts_->accessibility, [this] {
        // Passed as a lambda, so each query asks the trust object afresh rather than using a value
        // captured when the permission was made.
        return std::make_unique<AccessibilityPermission>(
            [this] { return windowAccessTrust().isTrusted(); }, settingsPanes(), scheduler());
    });
}

MicrophonePermission& AppServices::microphonePermission() {
    return made(parts_->microphonePermission, [this] {
        return std::make_unique<MicrophonePermission>(microphone(), settingsPanes());
    });
}

MenuDataSource& AppServices::menu() {
    return made(parts_->menu, [this] {
        // The factory takes the whole AppServices, so providers can reach any service. It sits in
        // its own slot, declared before `menu`, and the menu calls the lambda once per SectionKind
        // it needs.
        parts_->sections = std::make_unique<SectionProviderFactory>(*this);
        return std::make_unique<MenuDataSource>(
            settings(), windowAccessTrust(),
            [this](SectionKind kind) { return parts_->sections->make(kind); });
    });
}

ClipboardHistoryWindowController& AppServices::clipboardHistory() {
    return made(parts_->clipboardHistory, [this] {
        // Making the clipboard history window makes the menu, the window focus and the frame's
        // settings, appearance and defaults.
        return std::make_unique<ClipboardHistoryWindowController>(
            ClipboardHistoryWindowController::Services{menu(), windowFocus(), scheduler(),
                                                       frame()});
    });
}

RestoreReportHUD& AppServices::restoreReport() {
    return made(parts_->restoreReport, [this] {
        return std::make_unique<RestoreReportHUD>(RestoreReportHUD::Services{
            scheduler(),
            [this] {
                // Computed each time the HUD calls the lambda, so a change of monitors between
                // reports is picked up.
                const QRect frame = mainMonitorVisibleFrame(windowSystem());
                // Without RandR monitors (no X display), Qt's screens still answer.
                return frame.isEmpty() ? pointerScreenVisibleFrame() : frame;
            },
            &compositingManagerPresent,
            [this] {
                // Rebuilt on every call from the current settings and colour scheme, so the HUD
                // follows theme changes.
                return WindowAppearance::pal(settings().settings(), appearance().colorScheme());
            }});
    });
}

AddAppPickerController& AppServices::appPicker() {
    return made(parts_->appPicker, [this] {
        // The picker works over the apps section's provider, so making it first makes the menu.
        auto* apps = providerAs<AppsPaneSource>(menu(), SectionKind::apps);
        Q_ASSERT(apps);
        return std::make_unique<AddAppPickerController>(*apps, appIcons(), frame());
    });
}

ConsoleWindowFrame::Services AppServices::frame() {
    // Not cached: each call returns a fresh struct of references, making any of the three services
    // still missing.
    return {settings(), appearance(), defaults()};
}

RadialMenuView::Services AppServices::dial() {
    // Made here instead of through `made` since it has no accessor of its own; kept in Parts so
    // every dial bundle shares one feedback object, passed on as a raw pointer that Parts owns.
    if (!parts_->dialHaptics)
        parts_->dialHaptics = std::make_unique<MouseHapticsFeedback>(haptics());
    return {settings(),
            menu(),
            scheduler(),
            appearance(),
            parts_->dialHaptics.get(),
            MaterialBackdrop::compositingManagerPresent()};
}

SettingsWindowController::Services AppServices::console() {
    // The dial bundle is passed as a lambda, so the menu, haptics and dial feedback are made only
    // when the console calls it.
    return {
        frame(), {settings(), notifications(), defaults(), scheduler()}, [this] { return dial(); }};
}

} // namespace vellaro
