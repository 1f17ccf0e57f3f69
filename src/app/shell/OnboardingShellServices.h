#pragma once

#include "windows/onboarding/OnboardingShell.h"

namespace vellaro {

class AccessibilityPermission;
class HotKeyCenter;
class MouseTriggerCenter;
class SettingsConsole;
class SettingsStore;

// The shell's side of the setup assistant: hands it window access, the hot
// key's registration and the console, and lets it hold the dial back.
class OnboardingShellServices final : public OnboardingShell {
public:
    OnboardingShellServices(AccessibilityPermission& access, HotKeyCenter& hotKeys,
                            MouseTriggerCenter& mouseTrigger, SettingsStore& settings,
                            SettingsConsole& console)
        : access_(access), hotKeys_(hotKeys), mouseTrigger_(mouseTrigger), settings_(settings),
          console_(console) {}

    bool isTrusted() const override;
    QString requestAccess() override;
    QString openAccessSettings() override;
    void revealApp() override;
    bool storedHotKeyIsRegistered() const override;
    bool storedMouseTriggerIsArmed() const override;
    bool hasStatusArea() const override;
    QString mouseButtonName(long long button) const override;
    void openConsole() override;

private:
    AccessibilityPermission& access_;
    HotKeyCenter& hotKeys_;
    MouseTriggerCenter& mouseTrigger_;
    SettingsStore& settings_;
    SettingsConsole& console_;
};

} // namespace vellaro
