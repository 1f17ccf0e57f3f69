#pragma once

// What tests read inside the haptics status row, which production code has no use for; it
// names this its friend. `inside(row).state()`.

#include "windows/settings/panel/HapticsStatusRow.h"

namespace vellaro {

struct HapticsStatusRowTestAccess {
    const HapticsStatusRow& row;

    MXHapticsState state() const { return row.state_; }
    const StatusDot& dot() const { return *row.dot_; }
    VelChipButton& chip() const { return *row.chip_; }
};

inline HapticsStatusRowTestAccess inside(const HapticsStatusRow& row) {
    return {row};
}

} // namespace vellaro
