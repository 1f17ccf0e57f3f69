/*
 * Reports mouse button presses anywhere on the screen by selecting XInput 2 raw button presses on
 * the root window of Qt's X connection and reading them in a Qt native event filter. start selects
 * the events, stores the handler, reads the pointer mapping and installs the filter; stop undoes
 * these, and the destructor calls it. Each raw press is turned from a physical into a logical
 * button through that mapping, then into a CG button number, before the handler is called.
 */
#include "platform/input/XcbButtonMonitor.h"
#include "platform/x11/X11Reply.h"

#include "platform/input/Logging.h"
#include "platform/input/MouseButtonTable.h"
#include "platform/input/XcbRootXiMask.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Extensions.h"

#include <QAbstractEventDispatcher>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <memory>

namespace vellaro {

namespace {

constexpr std::uint32_t kRawButtonPress = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;

} // namespace

XcbButtonMonitor::XcbButtonMonitor() {
    const X11Connection qt = X11Connection::qt();
    connection_ = qt.get();
    if (!connection_)
        return;
    root_ = qt.root();
    opcode_ = qt.extensions().majorOpcode(X11Extensions::Name::xinput);
}

XcbButtonMonitor::~XcbButtonMonitor() {
    stop();
}

bool XcbButtonMonitor::start(Handler handler) {
    // Restarting first drops the previous handler, filter and mask bit, so a second start never
    // installs the filter twice.
    stop();
    // A zero opcode means the XInput extension was not found; a mask that cannot be read also
    // fails the start, and no handler is stored.
    if (opcode_ == 0 || !XcbRootXiMask::change(connection_, root_, kRawButtonPress, true)) {
        qCWarning(lcInput) << "No XInput 2: mouse buttons are recorded over our windows only";
        return false;
    }
    handler_ = std::move(handler);
    // The mapping is read once here, and presses until the next start use this copy.
    readPointerMapping();
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->installNativeEventFilter(this);
    return true;
}

void XcbButtonMonitor::stop() {
    // A stored handler marks a successful start; without one nothing was selected or installed, so
    // there is nothing to undo.
    if (!handler_)
        return;
    handler_ = nullptr;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->removeNativeEventFilter(this);
    XcbRootXiMask::change(connection_, root_, kRawButtonPress, false);
}

void XcbButtonMonitor::readPointerMapping() {
    const X11Reply<xcb_get_pointer_mapping_reply_t> reply(
        xcb_get_pointer_mapping_reply(connection_, xcb_get_pointer_mapping(connection_), nullptr));
    pointerMapping_.clear();
    if (!reply)
        return;
    const std::uint8_t* map = xcb_get_pointer_mapping_map(reply.get());
    pointerMapping_.assign(map, map + xcb_get_pointer_mapping_map_length(reply.get()));
}

bool XcbButtonMonitor::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !handler_)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks events sent by another client; masking it lets those
    // count too.
    if ((event->response_type & 0x7F) != XCB_GE_GENERIC)
        return false;
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if (generic->extension != opcode_ || generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS)
        return false;
    const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
    // The raw button is the physical one; the trigger is the logical one.
    int button = static_cast<int>(raw->detail);
    // Physical buttons outside 1 to the mapping size pass through unchanged. For example, with
    // mapping {3, 2, 1} physical button 1 is reported as logical 3.
    if (button >= 1 && static_cast<std::size_t>(button) <= pointerMapping_.size())
        button = pointerMapping_[button - 1];
    if (const std::optional<int> cgButton = MouseButtonTable::cgButtonForXButton(button)) {
        const Handler handler = handler_; // it may stop the watch
        handler(*cgButton);
    }
    // Returning false leaves the event for Qt and any other filter.
    return false;
}

} // namespace vellaro
