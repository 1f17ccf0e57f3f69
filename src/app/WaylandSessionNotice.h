#pragma once

#include <QString>

namespace vellaro {

// Under Wayland the global hot key, the mouse grab and the dial over other
// programs' windows cannot work (X11 clients see only XWayland): what to
// tell the person there.
class WaylandSessionNotice {
public:
    // Empty outside a Wayland session.
    static QString text(const QString& xdgSessionType, const QString& waylandDisplay);
    // From this process's environment.
    static QString ofThisSession();
};

} // namespace vellaro
