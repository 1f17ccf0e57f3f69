#pragma once

#include "platform/windows/WindowId.h"

namespace vellaro {

// A handle to one live window that records and closures can keep. Equal
// handles name the same window.
struct WindowHandle {
    WindowId id = 0;
    friend bool operator==(const WindowHandle&, const WindowHandle&) = default;
};

} // namespace vellaro
