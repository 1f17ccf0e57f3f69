/*
 * Builds a SelectionNotify that echoes the request's time, requestor, selection and target, and
 * sends it with an empty event mask, which the X protocol delivers to the client that created the
 * requestor window.
 */
#include "platform/x11/X11SelectionNotify.h"

#include "platform/x11/X11SendEvent.h"

#include <xcb/xcb.h>

namespace vellaro {

void X11SelectionNotify::send(xcb_connection_t* connection,
                              const xcb_selection_request_event_t& request,
                              std::uint32_t property) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    x11SendEvent(connection, request.requestor, XCB_EVENT_MASK_NO_EVENT, notify);
}

} // namespace vellaro
