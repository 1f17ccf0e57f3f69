/*
 * Reads the three persisted progress flags and maps them to the step a reopened assistant starts
 * at. completedKey is not read here.
 */
#include "windows/onboarding/OnboardingProgress.h"

#include "platform/keptfiles/Defaults.h"

namespace vellaro {

OnboardingProgress OnboardingProgress::read(const Defaults& defaults) {
    return {defaults.boolValue(begunKey), defaults.boolValue(grantDeferredKey),
            defaults.boolValue(rehearsedKey)};
}

// For example, begun and deferred but not rehearsed gives hotkey; begun, untrusted and not
// deferred gives grant.
OnboardingStep OnboardingProgress::resumeStep(bool trusted) const {
    if (!begun)
        return OnboardingStep::welcome;
    if (trusted || grantDeferred)
        return rehearsed ? OnboardingStep::ready : OnboardingStep::hotkey;
    return OnboardingStep::grant;
}

} // namespace vellaro
