/*
 * Decides whether a connection's X server is XWayland in two steps. The extension answer is
 * already on hand from when the connection opened, so it is checked first. Only if it is absent
 * are atoms interned and the RandR monitor names read and tested.
 */
#include "platform/windows/XWaylandServer.h"

#include "platform/windows/X11Atoms.h"
#include "platform/windows/X11Monitors.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Extensions.h"

#include <QLatin1String>
#include <algorithm>

namespace vellaro {

bool XWaylandServer::isServerOf(const X11Connection& connection) {
    if (!connection.isValid())
        return false;
    if (connection.extensions().has(X11Extensions::Name::xwayland))
        return true;
    const X11Atoms atoms(connection);
    const QList<Monitor> monitors = X11Monitors(connection, atoms).read();
    return std::any_of(monitors.begin(), monitors.end(), [](const Monitor& monitor) {
        return monitor.name.startsWith(QLatin1String("XWAYLAND"));
    });
}

} // namespace vellaro
