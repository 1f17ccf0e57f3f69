#include "app/X11Display.h"

#include <xcb/xcb.h>

namespace vellaro {

bool X11Display::neededButMissing() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QStringLiteral("xcb")))
        return false;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    // A screen the server does not have (":0.1") would make Qt abort.
    const bool missing = xcb_connection_has_error(connection) != 0 ||
                         screen >= xcb_setup_roots_length(xcb_get_setup(connection));
    xcb_disconnect(connection);
    return missing;
}

} // namespace vellaro
