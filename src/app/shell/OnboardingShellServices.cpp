#include "app/OnboardingShellServices.h"

#include "app/AccessibilityExplainerView.h"
#include "app/AccessibilityPermission.h"
#include "app/HotKeyCenter.h"
#include "app/MouseTriggerCenter.h"
#include "app/SettingsConsole.h"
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
