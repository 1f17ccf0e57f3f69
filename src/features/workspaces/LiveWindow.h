#pragma once

#include "core/CapturedWindow.h"
#include "features/workspaces/WindowHandle.h"

#include <QUrl>
#include <cstdint>
#include <optional>

namespace vellaro {

// One titled window of a target, as walked.
struct LiveWindow {
    CapturedWindow window;
    bool isMinimized = false;
    std::optional<QUrl> documentURL; // X has no standard property: always absent
    WindowHandle box;
    std::uint32_t pid = 0; // the target's process
};

} // namespace vellaro
