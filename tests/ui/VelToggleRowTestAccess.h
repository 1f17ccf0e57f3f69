#pragma once

// What tests read inside a toggle row, which production code has no use for; it
// names this its friend. `inside(row).switchControl()`.

#include "ui/VelToggleRow.h"

#include "ui/KitSwitch.h"

namespace vellaro {

struct VelToggleRowTestAccess {
    const VelToggleRow& row;

    KitSwitch& switchControl() const { return *row.switch_; }
};

inline VelToggleRowTestAccess inside(const VelToggleRow& row) {
    return {row};
}

} // namespace vellaro
