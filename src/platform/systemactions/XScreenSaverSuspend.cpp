#include "platform/systemactions/XScreenSaverSuspend.h"

#include "platform/systemactions/ActionsLog.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Extensions.h"
#include "platform/x11/X11Reply.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

namespace vellaro {

// The suspension lasts as long as the connection that asked for it.
struct XScreenSaverSuspend::Connection {
    X11Connection x11;
};

XScreenSaverSuspend::XScreenSaverSuspend() = default;
XScreenSaverSuspend::~XScreenSaverSuspend() = default;

bool XScreenSaverSuspend::suspend() {
    if (connection_)
        return true;
    auto connection = std::make_unique<Connection>(Connection{X11Connection::open()});
    xcb_connection_t* xcb = connection->x11.get();
    if (xcb_connection_has_error(xcb)) {
        qCInfo(lcActions, "No X display for the screen saver");
        return false;
    }
    if (!connection->x11.extensions().has(X11Extensions::Name::screenSaver)) {
        qCInfo(lcActions, "The X server has no MIT-SCREEN-SAVER extension");
        return false;
    }
    // The extension wants its version asked before the first request.
    x11Reply(xcb_screensaver_query_version_reply, xcb, xcb_screensaver_query_version(xcb, 1, 1));
    if (const auto error = x11Check(xcb, xcb_screensaver_suspend_checked(xcb, 1))) {
        qCInfo(lcActions, "The X server refused to suspend its screen saver (error %d)",
               int(error->error_code));
        return false;
    }
    connection_ = std::move(connection);
    return true;
}

void XScreenSaverSuspend::resume() {
    // Closing the connection ends the suspension.
    connection_.reset();
}

} // namespace vellaro
