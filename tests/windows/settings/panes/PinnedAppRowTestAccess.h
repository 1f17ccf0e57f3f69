#pragma once

// What tests read inside a pinned app's row, which production code has no use for; it
// names this its friend. `inside(row).unpinChip()`.

#include "windows/settings/panes/PinnedAppRow.h"

namespace vellaro {

struct PinnedAppRowTestAccess {
    const PinnedAppRow& row;

    const QString& bundleID() const { return row.bundleID_; }
    double opacity() const { return row.opacity_; }
    VelChipButton& unpinChip() const { return *row.unpin_; }
};

inline PinnedAppRowTestAccess inside(const PinnedAppRow& row) {
    return {row};
}

} // namespace vellaro
