#pragma once

#include "platform/x11/X11ManagerSelection.h"
#include "platform/x11/X11ManagerSelectionTestAccess.h"

namespace vellaro::test {

// A desktop panel's status area as far as clients see it: a client owning
// the tray manager selection _NET_SYSTEM_TRAY_S<screen> and announcing it
// with the MANAGER client message. It embeds nothing. Gone with this object.
class FakeTrayManager {
public:
    FakeTrayManager();
    FakeTrayManager(const FakeTrayManager&) = delete;
    FakeTrayManager& operator=(const FakeTrayManager&) = delete;

    // Whether this client took the selection.
    bool owns() const { return inside(selection_).isOwner(); }

private:
    X11ManagerSelection selection_;
};

} // namespace vellaro::test
