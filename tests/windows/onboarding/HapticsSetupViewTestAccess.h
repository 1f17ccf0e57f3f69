#pragma once

// What tests read inside the haptics set-up view, which production code has no use for; it
// names this its friend. `inside(view).probing()`.

#include "windows/onboarding/HapticsSetupView.h"

namespace vellaro {

struct HapticsSetupViewTestAccess {
    const HapticsSetupView& view;

    // Whether a probe is out; never more than one is.
    bool probing() const { return view.probing_; }
};

inline HapticsSetupViewTestAccess inside(const HapticsSetupView& view) {
    return {view};
}

} // namespace vellaro
