#pragma once

// What tests read inside the console's preview, which production code has no use for; it
// names this its friend. `inside(preview).coachMark()`.

#include "windows/settings/console/ConsolePreview.h"

namespace vellaro {

struct ConsolePreviewTestAccess {
    const ConsolePreview& preview;

    const FloatingLabel& coachMark() const { return *preview.coach_; }
    ConsoleToastView& toastView() const { return *preview.toast_; }
};

inline ConsolePreviewTestAccess inside(const ConsolePreview& preview) {
    return {preview};
}

} // namespace vellaro
