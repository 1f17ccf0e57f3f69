#pragma once

// What tests read inside the top bar, which production code has no use for;
// the bar names this its friend. `inside(bar).mouseChip()`.

#include "windows/settings/topbar/TopBar.h"

namespace vellaro {

struct TopBarTestAccess {
    const TopBar& bar;

    bool isRecording() const { return bar.recording_; }
    bool isMouseRecording() const { return bar.mouseRecording_; }
    std::optional<QString> message() const { return bar.message_; }
    VelChipButton& mouseChip() const { return *bar.mouseChip_; }
    VelChipButton& hotKeyChip() const { return *bar.hotKeyChip_; }
};

inline TopBarTestAccess inside(const TopBar& bar) {
    return {bar};
}

} // namespace vellaro
