/*
 * Selects XInput 2 raw key releases on the root window on request and recognises them among
 * incoming events. Without XInput the opcode stays 0, which makes watch and releasedKeycode do
 * nothing. The destructor deselects whatever watch selected.
 */
#include "platform/input/XcbRawKeyEvents.h"

#include "platform/input/Logging.h"
#include "platform/input/XcbRootXiMask.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Extensions.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace vellaro {

namespace {

constexpr std::uint32_t kRawKeyRelease = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;

} // namespace

XcbRawKeyEvents::XcbRawKeyEvents(const X11Connection& connection)
    : connection_(connection.get()), root_(connection.root()) {
    if (!connection.extensions().has(X11Extensions::Name::xinput)) {
        qCWarning(lcInput) << "No XInput 2: a hot key let go while another window has the"
                           << "keyboard may go unnoticed";
        return;
    }
    opcode_ = connection.extensions().majorOpcode(X11Extensions::Name::xinput);
}

XcbRawKeyEvents::~XcbRawKeyEvents() {
    watch(false);
}

void XcbRawKeyEvents::watch(bool on) {
    // watching_ skips the mask round trip when the state asked for is already in force.
    if (opcode_ == 0 || on == watching_)
        return;
    watching_ = on;
    // Qt's and other watchers' bits on the same entry stay as they are.
    XcbRootXiMask::change(connection_, root_, kRawKeyRelease, on);
}

std::optional<std::uint8_t> XcbRawKeyEvents::releasedKeycode(const void* message) const {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Masking drops the top bit that marks events sent by other clients; without XInput every
    // event is refused.
    if (opcode_ == 0 || (event->response_type & 0x7F) != XCB_GE_GENERIC)
        return std::nullopt;
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if (generic->extension != opcode_ || generic->event_type != XCB_INPUT_RAW_KEY_RELEASE)
        return std::nullopt;
    const auto* raw = reinterpret_cast<const xcb_input_raw_key_release_event_t*>(event);
    // XI2 carries the keycode in a wider field, which is narrowed here to the 8-bit keycode the
    // core key events use.
    return static_cast<std::uint8_t>(raw->detail);
}

} // namespace vellaro
