#pragma once

// What tests read inside the accessibility explainer, which production code has no use for; it
// names this its friend. `inside(view).requested()`.

#include "app/shell/AccessibilityExplainerView.h"

namespace vellaro {

struct AccessibilityExplainerViewTestAccess {
    const AccessibilityExplainerView& view;

    bool requested() const { return view.requested_; }
};

inline AccessibilityExplainerViewTestAccess inside(const AccessibilityExplainerView& view) {
    return {view};
}

} // namespace vellaro
