#include "app/shell/X11Display.h"

#include "platform/windows/XWaylandServer.h"
#include "platform/x11/X11Connection.h"

namespace vellaro {

bool X11Display::neededButMissing() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QStringLiteral("xcb")))
        return false;
    // A screen the server does not have (":0.1") would make Qt abort.
    return !X11Connection::open().isValid();
}

bool X11Display::isPlainXServer() {
    const X11Connection display = X11Connection::open();
    return display.isValid() && !XWaylandServer::isServerOf(display);
}

} // namespace vellaro
