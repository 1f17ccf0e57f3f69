/*
 * Builds the settings console on its first showing from AppServices' console bundle. It adds a top
 * bar whose keyboard recorder and button monitor are made the first time the top bar's services
 * are requested. It also hands the window context panel services from a factory that callers may
 * replace.
 */
#include "app/shell/ConsoleWindowService.h"

#include "app/shell/AccessibilityExplainerView.h"
#include "app/shell/AccessibilityPermission.h"
#include "app/shell/AppServices.h"
#include "app/shell/ConsoleTriggersService.h"
#include "model/AppsPaneSource.h"
#include "model/MenuDataSource.h"
#include "model/ProviderAs.h"
#include "model/SettingsStore.h"
#include "model/WindowAppearance.h"
#include "platform/haptics/MouseHapticsClient.h"
#include "platform/input/XcbButtonMonitor.h"
#include "platform/input/XcbRecorderKeyboard.h"
#include "platform/session/Appearance.h"
#include "platform/session/LoginItem.h"
#include "platform/session/Notifications.h"
#include "platform/windows/X11WindowAccessTrust.h"
#include "windows/apppicker/AppPickerSheet.h"
#include "windows/settings/console/SettingsWindowController.h"
#include "windows/settings/topbar/TopBar.h"
#include "windows/updates/UpdaterCenter.h"

namespace vellaro {

ConsoleWindowService::ConsoleWindowService(AppServices& app)
    : app_(app), contextPanel_([&app] { return contextPanelServices(app); }) {}

ConsoleWindowService::~ConsoleWindowService() = default;

void ConsoleWindowService::setContextPanelServices(
    std::function<ContextPanelHost::Services()> services) {
    contextPanel_ = std::move(services);
}

ContextPanelHost::Services ConsoleWindowService::contextPanelServices(AppServices& app) {
    return {app.settings(),
            &app.menu(),
            app.windowAccessTrust(),
            app.loginItem(),
            app.haptics(),
            app.notifications(),
            app.scheduler(),
            app.updater(),
            [&app] { app.accessibility().showExplainer(); },
            {},
            {},
            [&app](QWidget* parent, const QSet<QString>& alreadyTaken,
                   ContextPanelHost::Services::AppsReceiver onAdd) {
                // The picker opens only when the menu's apps provider is an AppsPaneSource;
                // otherwise the request does nothing.
                if (auto* apps = providerAs<AppsPaneSource>(app.menu(), SectionKind::apps))
                    showAppPickerSheet(*apps, app.appIcons(),
                                       WindowAppearance::pal(app.settings().settings(),
                                                             app.appearance().colorScheme()),
                                       parent, alreadyTaken, std::move(onAdd));
            }};
}

SettingsWindowController& ConsoleWindowService::controller() {
    if (!controller_) {
        SettingsWindowController::Services services = app_.console();
        services.topBar = [this] {
            // The recorder and monitor are made together once and reused by every later top bar
            // request.
            if (!keyboard_) {
                keyboard_ = std::make_unique<XcbRecorderKeyboard>();
                buttons_ = std::make_unique<XcbButtonMonitor>();
            }
            return TopBar::Services{app_.settings(), app_.notifications(), app_.consoleTriggers(),
                                    *keyboard_, *buttons_};
        };
        controller_ = std::make_unique<SettingsWindowController>(std::move(services));
    }
    return *controller_;
}

void ConsoleWindowService::show() {
    SettingsWindowController& console = controller();
    // Handed over only while the console has no window, so a factory set after the first showing
    // does not reach the open window.
    if (contextPanel_ && !console.window())
        console.setContextPanelServices(contextPanel_);
    console.show();
}

} // namespace vellaro
