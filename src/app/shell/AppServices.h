#pragma once

#include "features/dial/RadialMenuView.h"
#include "model/MenuDataSource.h"
#include "ui/ConsoleWindowFrame.h"
#include "windows/settings/console/SettingsWindowController.h"

#include <memory>

namespace vellaro {

class AccessibilityPermission;
class AddAppPickerController;
class AppCatalogLookups;
class AppIcons;
class ThemeIcons;
class Appearance;
class AudioSystem;
class ClipboardHistoryWindowController;
class ConsoleTriggersService;
class Defaults;
class Desktop;
class DesktopSettingsPanes;
class HotKeyCenter;
class LoginItem;
class MicrophoneAuthorization;
class MicrophonePermission;
class MouseHapticsClient;
class MouseHapticsFeedback;
class MouseTriggerCenter;
class Notifications;
class QtScheduler;
class RestoreReportHUD;
class RunningAppsWindowFocus;
class SettingsStore;
class SweepCatalog;
class SystemActions;
class UpdaterCenter;
class WindowAccess;
class X11RunningApps;
class X11WindowAccessTrust;
class X11WindowSystem;

// The running program's long-lived services: each is made here once, on
// first use (so starting costs what the old function-local instances cost),
// and handed down through the Services structs the constructors take.
// Destroyed with it, in the reverse order of making: main keeps it below the
// application object, so nothing here outlives Qt. Main thread.
class AppServices {
public:
    AppServices();
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    Scheduler& scheduler();
    Notifications& notifications();
    Defaults& defaults();
    SettingsStore& settings();
    Appearance& appearance();
    Desktop& desktop();
    DesktopSettingsPanes& settingsPanes();
    X11WindowAccessTrust& windowAccessTrust();
    // The installed applications, read off the main thread.
    AppCatalogLookups& catalogLookups();
    // What both window accesses know of them.
    SweepCatalog& sweepCatalog();
    // On Qt's connection: main thread only.
    X11WindowSystem& windowSystem();
    const WindowAccess& windowAccess();
    // On a connection of its own, for the walks on the worker thread.
    const WindowAccess& walkAccess();
    X11RunningApps& runningApps();
    RunningAppsWindowFocus& windowFocus();
    MouseHapticsClient& haptics();
    AudioSystem& audio();
    MicrophoneAuthorization& microphone();
    // Icons other programs name, looked up off the main thread.
    ThemeIcons& themeIcons();
    AppIcons& appIcons();
    SystemActions& systemActions();
    UpdaterCenter& updater();
    LoginItem& loginItem();

    HotKeyCenter& hotKeys();
    MouseTriggerCenter& mouseTrigger();
    ConsoleTriggersService& consoleTriggers();
    AccessibilityPermission& accessibility();
    MicrophonePermission& microphonePermission();

    // The dial's sections, their providers made by makeSectionProvider.
    MenuDataSource& menu();
    ClipboardHistoryWindowController& clipboardHistory();
    RestoreReportHUD& restoreReport();
    // Over the apps section's provider.
    AddAppPickerController& appPicker();

    ConsoleWindowFrame::Services frame();
    RadialMenuView::Services dial();
    // The console without its top bar and context panel.
    SettingsWindowController::Services console();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace vellaro
