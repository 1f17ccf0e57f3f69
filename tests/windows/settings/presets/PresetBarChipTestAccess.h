#pragma once

// What tests read inside a preset chip, which production code has no use for; it
// names this its friend. `inside(chip).moreButton()`.

#include "windows/settings/presets/PresetBarChip.h"

namespace vellaro {

struct PresetBarChipTestAccess {
    const PresetBarChip& chip;

    // The "⋯" button; none without menus.
    QWidget* moreButton() const { return chip.more_; }
};

inline PresetBarChipTestAccess inside(const PresetBarChip& chip) {
    return {chip};
}

} // namespace vellaro
