/*
 * Forwards each setup-assistant call to the onboarding window controller unchanged, adding no
 * state or checks of its own.
 */
#include "app/shell/OnboardingSetupAssistant.h"

#include "windows/onboarding/OnboardingWindowController.h"

namespace vellaro {

void OnboardingSetupAssistant::show(bool restart) {
    controller_.show(restart);
}
bool OnboardingSetupAssistant::holdsBackDial() const {
    return controller_.holdsBackDial();
}
void OnboardingSetupAssistant::bringForward() {
    controller_.bringForward();
}

} // namespace vellaro
