#pragma once

// What tests read inside the setup assistant's controller, which production code has no use for; it
// names this its friend. `inside(controller).rehearsalReached()`.

#include "windows/onboarding/OnboardingWindowController.h"

namespace vellaro {

struct OnboardingWindowControllerTestAccess {
    const OnboardingWindowController& controller;

    bool rehearsalReached() const { return controller.rehearsalReached_; }
};

inline OnboardingWindowControllerTestAccess inside(const OnboardingWindowController& controller) {
    return {controller};
}

} // namespace vellaro
