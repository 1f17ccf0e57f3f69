#pragma once

// What tests read inside the actions pane, which production code has no use for; it
// names this its friend. `inside(pane).hiddenChips()`.

#include "windows/settings/panes/ActionsPane.h"

namespace vellaro {

struct ActionsPaneTestAccess {
    const ActionsPane& pane;

    // One chip per hidden action, in the section's order.
    const QList<VelChipButton*>& hiddenChips() const { return pane.hiddenChips_; }
};

inline ActionsPaneTestAccess inside(const ActionsPane& pane) {
    return {pane};
}

} // namespace vellaro
