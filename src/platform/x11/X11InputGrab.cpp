#include "platform/x11/X11InputGrab.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Reply.h"

#include <xcb/xcb.h>

namespace vellaro {

namespace {
bool grabHeld = false;
} // namespace

X11InputGrab::Outcome X11InputGrab::take(std::uint32_t window, bool mapFirst) {
    xcb_connection_t* c = X11Connection::qt().get();
    if (!c)
        return {true, notAsked, notAsked};
    const uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                          XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                          XCB_EVENT_MASK_LEAVE_WINDOW;
    // The server serves no other client between the map and the grabs: a
    // client answering the map (a key tapped as the dial appears) would
    // otherwise be served in between whenever the server's time slice ends
    // there, as it does on a loaded machine. The grabs are in place once the
    // server has read them, so it is let go before their answers come back.
    if (mapFirst) {
        xcb_grab_server(c);
        xcb_map_window(c, window);
    }
    const auto keyboardAsked = xcb_grab_keyboard(c, false, window, XCB_CURRENT_TIME,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    const auto pointerAsked =
        xcb_grab_pointer(c, false, window, mask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                         XCB_NONE, XCB_CURRENT_TIME);
    if (mapFirst)
        xcb_ungrab_server(c);
    xcb_flush(c);

    const X11Reply<xcb_grab_keyboard_reply_t> keyboard(
        xcb_grab_keyboard_reply(c, keyboardAsked, nullptr));
    const X11Reply<xcb_grab_pointer_reply_t> pointer(
        xcb_grab_pointer_reply(c, pointerAsked, nullptr));
    Outcome outcome;
    outcome.keyboardStatus = keyboard ? keyboard->status : noReply;
    outcome.pointerStatus = pointer ? pointer->status : noReply;
    const bool keyboardTaken = outcome.keyboardStatus == XCB_GRAB_STATUS_SUCCESS;
    const bool pointerTaken = outcome.pointerStatus == XCB_GRAB_STATUS_SUCCESS;
    outcome.taken = keyboardTaken && pointerTaken;
    grabHeld = outcome.taken;
    // Half a grab is none: the half taken is given back.
    if (keyboardTaken != pointerTaken) {
        if (keyboardTaken)
            xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        else
            xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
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
