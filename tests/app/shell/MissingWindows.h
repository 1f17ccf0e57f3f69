#pragma once

#include "app/shell/SettingsConsole.h"
#include "app/shell/SetupAssistant.h"
#include "app/shell/UpdateService.h"

namespace vellaro::test {

// The windows a build may lack: each says so, and the status menu disables its entry.
class MissingConsole final : public SettingsConsole {
public:
    bool isAvailable() const override { return false; }
    void show() override {}
};

class MissingSetupAssistant final : public SetupAssistant {
public:
    bool isAvailable() const override { return false; }
    void show(bool) override {}
    bool holdsBackDial() const override { return false; }
    void bringForward() override {}
};

class MissingUpdates final : public UpdateService {
public:
    bool isAvailable() const override { return false; }
    void checkForUpdates() override {}
};

} // namespace vellaro::test
