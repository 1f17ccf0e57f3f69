#pragma once

#include <xcb/xcb.h>

namespace vellaro::test {

// A desktop panel's status area as far as clients see it: a client owning
// the tray manager selection _NET_SYSTEM_TRAY_S0 and announcing it with the
// MANAGER client message. It embeds nothing. Gone with this object.
class FakeTrayManager {
public:
    FakeTrayManager();
    ~FakeTrayManager();
    FakeTrayManager(const FakeTrayManager&) = delete;
    FakeTrayManager& operator=(const FakeTrayManager&) = delete;

    // Whether this client owns the selection.
    bool owns() const;

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t selection_ = 0;
};

} // namespace vellaro::test
