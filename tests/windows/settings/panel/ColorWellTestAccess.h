#pragma once

// What tests read inside a colour well, which production code has no use for; it
// names this its friend. `inside(well).picker()`.

#include "windows/settings/panel/ColorWell.h"

namespace vellaro {

struct ColorWellTestAccess {
    const ColorWell& well;

    // The picker, once opened.
    QColorDialog* picker() const { return well.picker_; }
};

inline ColorWellTestAccess inside(const ColorWell& well) {
    return {well};
}

} // namespace vellaro
