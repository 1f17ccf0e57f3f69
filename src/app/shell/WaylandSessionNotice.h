#pragma once

#include <QString>

#include <optional>

namespace vellaro {

// Under Wayland the global hot key, the mouse grab and the dial over other
// programs' windows cannot work (X11 clients see only XWayland): what to
// tell the person there.
class WaylandSessionNotice {
public:
    // Empty outside a Wayland session. The X server we reach decides: a
    // WAYLAND_DISPLAY left behind by a nested compositor, or a session type
    // inherited by a nested X server, says nothing about it. Only when no X
    // server can be asked does the session type count.
    static QString text(const QString& xdgSessionType, std::optional<bool> serverIsXWayland);
    // From this process's environment and its X server.
    static QString ofThisSession();
};

} // namespace vellaro
