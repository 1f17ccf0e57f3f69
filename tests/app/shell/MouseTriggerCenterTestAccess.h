#pragma once

// Whether the mouse trigger is held back while the console records, which
// only tests ask; the center names this its friend. `inside(center).isSuspended()`.

#include "app/shell/MouseTriggerCenter.h"

namespace vellaro {

struct MouseTriggerCenterTestAccess {
    const MouseTriggerCenter& center;

    bool isSuspended() const { return center.isSuspended(); }
};

inline MouseTriggerCenterTestAccess inside(const MouseTriggerCenter& center) {
    return {center};
}

} // namespace vellaro
