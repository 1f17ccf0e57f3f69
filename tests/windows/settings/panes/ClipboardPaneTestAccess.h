#pragma once

// What tests read inside the clipboard pane, which production code has no use for; it
// names this its friend. `inside(pane).keep()`.

#include "windows/settings/panes/ClipboardPane.h"

namespace vellaro {

struct ClipboardPaneTestAccess {
    const ClipboardPane& pane;

    VelSeg& keep() const { return *pane.keep_; }
    VelChipButton& clearChip() const { return *pane.clear_; }
};

inline ClipboardPaneTestAccess inside(const ClipboardPane& pane) {
    return {pane};
}

} // namespace vellaro
