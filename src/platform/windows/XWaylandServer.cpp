#include "platform/windows/XWaylandServer.h"

#include "platform/windows/X11Atoms.h"
#include "platform/windows/X11Monitors.h"
#include "platform/x11/X11Reply.h"

#include <QLatin1String>
#include <algorithm>
#include <xcb/xcb.h>

namespace vellaro {

bool XWaylandServer::isServerOf(xcb_connection_t* connection, std::uint32_t root) {
    if (connection == nullptr || xcb_connection_has_error(connection) != 0)
        return false;
    static constexpr char extension[] = "XWAYLAND";
    const auto announced =
        x11Reply(xcb_query_extension_reply, connection,
                 xcb_query_extension(connection, sizeof extension - 1, extension));
    if (announced && announced->present != 0)
        return true;
    const X11Atoms atoms(connection);
    const QList<Monitor> monitors = X11Monitors(connection, root, atoms).read();
    return std::any_of(monitors.begin(), monitors.end(), [](const Monitor& monitor) {
        return monitor.name.startsWith(QLatin1String("XWAYLAND"));
    });
}

} // namespace vellaro
