#pragma once

namespace vellaro {

class X11Connection;

// Whether the X server at the other end of a connection is XWayland, the X
// server a Wayland compositor runs for X programs: there the hot key, the
// button grab and the dial reach only other X programs. Its vendor string is
// X.Org's own; newer servers announce the XWAYLAND extension, and every one
// names its RandR monitors XWAYLAND0, XWAYLAND1, ….
class XWaylandServer {
public:
    static bool isServerOf(const X11Connection& connection);
};

} // namespace vellaro
