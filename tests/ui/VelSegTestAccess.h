#pragma once

// What tests read inside a segmented control, which production code has no use for; it
// names this its friend. `inside(seg).selected()`.

#include "ui/VelSeg.h"

namespace vellaro {

struct VelSegTestAccess {
    const VelSeg& seg;

    const QString& selected() const { return seg.selected_; }
    // The option in the focus ring.
    int focusedOption() const { return seg.focused_; }
};

inline VelSegTestAccess inside(const VelSeg& seg) {
    return {seg};
}

} // namespace vellaro
