#pragma once

// What tests read inside the microphone explainer, which production code has no use for; it
// names this its friend. `inside(view).authorizationStatus()`.

#include "app/shell/MicrophoneExplainerView.h"

namespace vellaro {

struct MicrophoneExplainerViewTestAccess {
    const MicrophoneExplainerView& view;

    int authorizationStatus() const { return view.status_; }
};

inline MicrophoneExplainerViewTestAccess inside(const MicrophoneExplainerView& view) {
    return {view};
}

} // namespace vellaro
