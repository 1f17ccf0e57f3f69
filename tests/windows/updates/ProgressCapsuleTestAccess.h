#pragma once

// What tests read inside the progress capsule, which production code has no use for; it
// names this its friend. `inside(capsule).barWidth()`.

#include "windows/updates/ProgressCapsule.h"

namespace vellaro {

struct ProgressCapsuleTestAccess {
    const ProgressCapsule& capsule;

    // The bar's width once any animation has settled.
    qreal barWidth() const { return capsule.barWidth(); }
    // The fraction drawn now, part way through an easing.
    qreal displayed() const { return capsule.displayed_; }
};

inline ProgressCapsuleTestAccess inside(const ProgressCapsule& capsule) {
    return {capsule};
}

} // namespace vellaro
