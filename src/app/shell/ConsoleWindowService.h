#pragma once

#include "app/shell/SettingsConsole.h"
#include "windows/settings/model/ContextPanelHost.h"

#include <functional>
#include <memory>

namespace vellaro {

class AppServices;
class SettingsWindowController;
class XcbButtonMonitor;
class XcbRecorderKeyboard;

// The shell's way to the settings console window ("Settings…",
// "--open-settings"): the program's one console over its services, with the
// triggers in its top bar; the window is built at its first showing.
class ConsoleWindowService final : public SettingsConsole {
public:
    explicit ConsoleWindowService(AppServices& app);
    ~ConsoleWindowService() override;

    // The context panel's services: `app`'s own unless told otherwise.
    void setContextPanelServices(std::function<ContextPanelHost::Services()> services);
    static ContextPanelHost::Services contextPanelServices(AppServices& app);

    bool isAvailable() const override { return true; }
    void show() override;

private:
    SettingsWindowController& controller();

    AppServices& app_;
    std::function<ContextPanelHost::Services()> contextPanel_;
    std::unique_ptr<XcbRecorderKeyboard> keyboard_;
    std::unique_ptr<XcbButtonMonitor> buttons_;
    std::unique_ptr<SettingsWindowController> controller_;
};

} // namespace vellaro
