/*
 * Answers the setup assistant's questions about the shell by asking the services it was handed:
 * window access, the hot key and mouse trigger centres, the stored settings and the console. It
 * keeps no state of its own, so each answer reflects those services at the moment of the call.
 */
#include "app/shell/OnboardingShellServices.h"

#include "app/shell/AccessibilityExplainerView.h"
#include "app/shell/AccessibilityPermission.h"
#include "app/shell/HotKeyCenter.h"
#include "app/shell/MouseTriggerCenter.h"
#include "app/shell/SettingsConsole.h"
#include "model/SettingsStore.h"

#include <QSystemTrayIcon>

namespace vellaro {

bool OnboardingShellServices::isTrusted() const {
    return access_.isTrusted();
}
QString OnboardingShellServices::requestAccess() {
    return access_.request();
}
QString OnboardingShellServices::openAccessSettings() {
    return access_.openSystemSettings();
}
void OnboardingShellServices::revealApp() {
    access_.revealAppInFinder();
}

bool OnboardingShellServices::storedHotKeyIsRegistered() const {
    const VellaroSettings& settings = settings_.settings();
    return hotKeys_.isRegistered(settings.hotKeyCode, settings.hotKeyModifiers);
}

// Armed alone is not enough: the grab must be on the button the settings hold now, clamped as the
// settings clamp it, so a grab still on an earlier button answers false.
bool OnboardingShellServices::storedMouseTriggerIsArmed() const {
    return mouseTrigger_.isArmed() &&
           mouseTrigger_.activeButton() == settings_.settings().clampedMouseTriggerButton();
}

bool OnboardingShellServices::hasStatusArea() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QString OnboardingShellServices::mouseButtonName(long long button) const {
    return MouseTriggerCenter::buttonName(button);
}

void OnboardingShellServices::openConsole() {
    console_.show();
}

} // namespace vellaro
