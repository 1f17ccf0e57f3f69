#pragma once

// What tests read inside the preset bar, which production code has no use for; it
// names this its friend. `inside(bar).chips()`.

#include "windows/settings/presets/PresetBarChip.h"
#include "windows/settings/presets/PresetBarView.h"

namespace vellaro {

struct PresetBarViewTestAccess {
    const PresetBarView& bar;

    // In row order: Custom (when shown), the presets, the save chip.
    std::vector<PresetBarChip*> chips() const {
        std::vector<PresetBarChip*> all;
        if (bar.custom_->isVisibleTo(bar.row_))
            all.push_back(bar.custom_);
        all.insert(all.end(), bar.presetChips_.begin(), bar.presetChips_.end());
        all.push_back(bar.save_);
        return all;
    }
    const std::optional<DialPreset>& renameTarget() const { return bar.renameTarget_; }
};

inline PresetBarViewTestAccess inside(const PresetBarView& bar) {
    return {bar};
}

} // namespace vellaro
