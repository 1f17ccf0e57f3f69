/*
 * Grabs one mouse button on the root window, whatever modifiers are held, and reports its presses
 * and releases through a native event filter installed on Qt's dispatcher. Buttons come in CG
 * numbering and are mapped to X numbers through MouseButtonTable. xButton_ holds the chosen
 * button, and grabbed_ says whether the server holds the grab now. suspend drops the server grab
 * but keeps the button so that resume can grab it again. A grab asked for while suspended is only
 * recorded.
 */
#include "platform/input/XcbButtonGrabber.h"
#include "platform/x11/X11Reply.h"

#include "platform/input/Logging.h"
#include "platform/input/MouseButtonTable.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Extensions.h"

#include <QAbstractEventDispatcher>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <memory>

namespace vellaro {

XcbButtonGrabber::XcbButtonGrabber() {
    const X11Connection qt = X11Connection::qt();
    connection_ = qt.get();
    if (!connection_) {
        qCWarning(lcInput) << "No X display: the mouse trigger is unavailable";
        return;
    }
    root_ = qt.root();
    // Qt's own windows get their buttons as XInput 2 events.
    xinputOpcode_ = qt.extensions().majorOpcode(X11Extensions::Name::xinput);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->installNativeEventFilter(this);
}

// Without a connection the constructor installed no filter, so there is nothing to remove or
// ungrab.
XcbButtonGrabber::~XcbButtonGrabber() {
    if (!connection_)
        return;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->removeNativeEventFilter(this);
    ungrabOnServer();
}

ButtonGrabber::GrabResult XcbButtonGrabber::grab(int cgButton) {
    // Any earlier grab is given up first, even when the new button turns out invalid, so a failed
    // call leaves no button.
    ungrab();
    const std::optional<int> xButton = MouseButtonTable::xButtonForCgButton(cgButton);
    if (!xButton)
        return GrabResult::invalidButton;
    if (!connection_)
        return GrabResult::unavailable;
    // While suspended the button is only recorded; resume grabs it.
    if (suspended_) {
        xButton_ = xButton;
        return GrabResult::pending;
    }
    const GrabResult result = grabOnServer(*xButton);
    if (result == GrabResult::grabbed)
        xButton_ = xButton;
    return result;
}

void XcbButtonGrabber::ungrab() {
    ungrabOnServer();
    xButton_.reset();
}

void XcbButtonGrabber::suspend() {
    suspended_ = true;
    ungrabOnServer();
}

ButtonGrabber::GrabResult XcbButtonGrabber::resume() {
    suspended_ = false;
    // A resume with no recorded button reports invalidButton.
    if (!xButton_)
        return GrabResult::invalidButton;
    const GrabResult result = grabOnServer(*xButton_);
    // A failed grab forgets the button, so button() then reports none.
    if (result != GrabResult::grabbed)
        xButton_.reset();
    return result;
}

std::optional<int> XcbButtonGrabber::button() const {
    return xButton_ ? MouseButtonTable::cgButtonForXButton(*xButton_) : std::nullopt;
}

ButtonGrabber::GrabResult XcbButtonGrabber::grabOnServer(int xButton) {
    // Any modifiers: the button is the trigger whatever keys are held. A
    // one-off round trip tells a button another client holds.
    const std::uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE;
    const xcb_void_cookie_t cookie = xcb_grab_button_checked(
        connection_, 0, root_, mask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
        static_cast<std::uint8_t>(xButton), XCB_MOD_MASK_ANY);
    // The checked request makes xcb_request_check wait for the server's answer. BadAccess means
    // another client already grabs that button.
    const X11Reply<xcb_generic_error_t> error(xcb_request_check(connection_, cookie));
    if (!error) {
        grabbed_ = true;
        return GrabResult::grabbed;
    }
    qCWarning(lcInput) << "Could not grab mouse button" << xButton << "(X error"
                       << error->error_code << ")";
    return error->error_code == XCB_ACCESS ? GrabResult::buttonTaken : GrabResult::unavailable;
}

void XcbButtonGrabber::ungrabOnServer() {
    if (!grabbed_)
        return;
    // grabbed_ is true only while xButton_ holds the grabbed button, which is why the dereference
    // below needs it; ungrab() clears xButton_ only after this call.
    grabbed_ = false;
    xcb_ungrab_button(connection_, static_cast<std::uint8_t>(*xButton_), root_, XCB_MOD_MASK_ANY);
    xcb_flush(connection_);
}

bool XcbButtonGrabber::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // Events are looked at only while the server grab is in force.
    if (!grabbed_ || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by SendEvent; masking it treats such an event like one from
    // the server.
    const std::uint8_t type = event->response_type & 0x7F;
    std::uint32_t button = 0;
    bool pressed = false;
    bool reported = true;
    xcb_timestamp_t time = 0;
    if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
        const auto* core = reinterpret_cast<const xcb_button_press_event_t*>(event);
        button = core->detail;
        time = core->time;
        pressed = type == XCB_BUTTON_PRESS;
    } else if (type == XCB_GE_GENERIC && xinputOpcode_ != 0) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension != xinputOpcode_ ||
            (generic->event_type != XCB_INPUT_BUTTON_PRESS &&
             generic->event_type != XCB_INPUT_BUTTON_RELEASE))
            return false;
        const auto* xi = reinterpret_cast<const xcb_input_button_press_event_t*>(event);
        button = xi->detail;
        time = xi->time;
        pressed = generic->event_type == XCB_INPUT_BUTTON_PRESS;
        // Qt also selects the slave devices; their copy of the click (device
        // and source the same) is swallowed but not counted twice.
        reported = xi->deviceid != xi->sourceid;
    } else {
        return false;
    }
    // Events for other buttons pass on to Qt untouched.
    if (button != static_cast<std::uint32_t>(*xButton_))
        return false;
    if (!reported)
        return true;
    if (pressed)
        notifyPressed(time);
    else
        notifyReleased(time);
    // Returning true consumes the event, so Qt does not deliver it to its own windows as well.
    return true;
}

} // namespace vellaro
