#pragma once

// What tests read inside the console's root view, which production code has no use for; it
// names this its friend. `inside(root).hintRow()`.

#include "windows/settings/console/ConsoleRootView.h"

namespace vellaro {

struct ConsoleRootViewTestAccess {
    const ConsoleRootView& root;

    ConsoleHintRow& hintRow() const { return *root.hintRow_; }
    const FloatingLabel& dragChip() const { return *root.chip_; }
    QRectF previewFrame() const { return root.handle_.frame(); }
};

inline ConsoleRootViewTestAccess inside(const ConsoleRootView& root) {
    return {root};
}

} // namespace vellaro
