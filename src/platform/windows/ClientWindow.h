#pragma once

#include "platform/windows/WindowId.h"

#include <QString>
#include <cstdint>

namespace vellaro {

// What the window manager's client list says about one client window.
struct ClientWindow {
    WindowId id = 0;
    QString title;         // _NET_WM_NAME, else WM_NAME; empty when untitled
    std::uint32_t pid = 0; // the X-Resource client pid, else _NET_WM_PID; 0 unknown
    // The local process that may speak for the window (verifiedLocalPid),
    // once WindowSystem::connectionHolders finds it still holds its
    // connection; 0 when the window may be another host's, claims another's
    // pid or none.
    std::uint32_t localPid = 0;
    bool regular = false; // normal, dialog or untyped, and on the taskbar
    bool minimized = false;

    // Clues to the application, as AppIdentity reads them.
    QString gtkApplicationId;
    QString kdeDesktopFile;
    QString wmInstance;
    QString wmClass;
};

} // namespace vellaro
