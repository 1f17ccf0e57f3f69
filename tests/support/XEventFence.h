#pragma once

#include <xcb/xcb.h>

namespace vellaro::test {

// Waits until Qt has handled every event the X server sent it for what
// `client` did so far: XTest input, or a program such as xdotool that has
// exited. A marked client message goes to one of Qt's windows behind that
// input (to Qt's client leader, which no input closes); the server delivers a client's events in
// order, so once Qt has dispatched the marker it has dispatched everything before it. No fixed
// sleep: as quick as Qt is when idle, as patient as needed at load.
class XEventFence {
public:
    // `client` must have had its requests handled (a round trip) before;
    // `qtWindow` is any top-level window Qt made. False when there is no
    // such window or the marker never came back.
    static bool pass(xcb_connection_t* client, xcb_window_t qtWindow);
};

} // namespace vellaro::test
