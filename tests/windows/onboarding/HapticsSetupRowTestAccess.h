#pragma once

// What tests read inside a haptics set-up row, which production code has no use for; it
// names this its friend. `inside(row).chip()`.

#include "windows/onboarding/HapticsSetupRow.h"

namespace vellaro {

struct HapticsSetupRowTestAccess {
    const HapticsSetupRow& row;

    VelChipButton* chip() const { return row.chip_; }
};

inline HapticsSetupRowTestAccess inside(const HapticsSetupRow& row) {
    return {row};
}

} // namespace vellaro
