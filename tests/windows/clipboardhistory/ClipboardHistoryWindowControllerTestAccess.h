#pragma once

// What tests read inside the clipboard history window's controller; the
// controller names this its friend. `inside(controller).returnTo()`.

#include "windows/clipboardhistory/ClipboardHistoryWindowController.h"

namespace vellaro {

struct ClipboardHistoryWindowControllerTestAccess {
    const ClipboardHistoryWindowController& controller;

    // The window that was active when the history opened.
    WindowFocus::WindowId returnTo() const { return controller.returnTo_; }
};

inline ClipboardHistoryWindowControllerTestAccess
inside(const ClipboardHistoryWindowController& controller) {
    return {controller};
}

} // namespace vellaro
