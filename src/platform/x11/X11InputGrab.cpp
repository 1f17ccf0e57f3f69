#include "platform/x11/X11InputGrab.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Reply.h"

#include <QScopeGuard>
#include <xcb/xcb.h>

namespace vellaro {

namespace {
bool grabHeld = false;
} // namespace

X11InputGrab::Outcome X11InputGrab::take(std::uint32_t window, bool mapFirst) {
    xcb_connection_t* c = X11Connection::qt().get();
    if (!c)
        return {true, notAsked, notAsked};
    if (mapFirst) {
        // The server serves no other client until both grabs are in: a
        // client answering the map (a key tapped as the dial appears) would
        // otherwise be served between the map and the grab whenever the
        // server's time slice ends there, as it does on a loaded machine.
        xcb_grab_server(c);
        xcb_map_window(c, window);
    }
    const auto serverGrabEnds = qScopeGuard([&] {
        if (mapFirst) {
            xcb_ungrab_server(c);
            xcb_flush(c);
        }
    });
    Outcome outcome;
    const X11Reply<xcb_grab_keyboard_reply_t> keyboard(
        xcb_grab_keyboard_reply(c,
                                xcb_grab_keyboard(c, false, window, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr));
    outcome.keyboardStatus = keyboard ? keyboard->status : noReply;
    if (outcome.keyboardStatus != XCB_GRAB_STATUS_SUCCESS)
        return outcome;
    const uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                          XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                          XCB_EVENT_MASK_LEAVE_WINDOW;
    const X11Reply<xcb_grab_pointer_reply_t> pointer(xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, false, window, mask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                         XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    outcome.pointerStatus = pointer ? pointer->status : noReply;
    outcome.taken = outcome.pointerStatus == XCB_GRAB_STATUS_SUCCESS;
    grabHeld = outcome.taken;
    if (!outcome.taken) {
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    return outcome;
}

void X11InputGrab::release() {
    grabHeld = false;
    if (xcb_connection_t* c = X11Connection::qt().get()) {
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
}

bool X11InputGrab::held() {
    return grabHeld;
}

} // namespace vellaro
