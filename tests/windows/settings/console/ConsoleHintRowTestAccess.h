#pragma once

// What tests read inside the console's hint row, which production code has no use for; it
// names this its friend. `inside(row).undoChip()`.

#include "windows/settings/console/ConsoleHintRow.h"

namespace vellaro {

struct ConsoleHintRowTestAccess {
    const ConsoleHintRow& row;

    VelChipButton& undoChip() const { return *row.undo_; }
};

inline ConsoleHintRowTestAccess inside(const ConsoleHintRow& row) {
    return {row};
}

} // namespace vellaro
