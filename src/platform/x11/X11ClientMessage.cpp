/*
 * Converts between the 32-bit client message struct and xcb's event. encode fills in an xcb event
 * and returns its raw bytes. decode accepts only format-32 client messages.
 */
#include "platform/x11/X11ClientMessage.h"

#include "platform/x11/X11SendEvent.h"

#include <xcb/xcb.h>

#include <algorithm>

namespace vellaro {

std::array<char, 32> X11ClientMessage::encode() const {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    return x11EventBytes(event);
}

std::optional<X11ClientMessage> X11ClientMessage::decode(const xcb_client_message_event_t& event) {
    // The mask clears the high bit that marks an event as sent by another client, so forwarded
    // messages still match.
    if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE || event.format != 32)
        return std::nullopt;
    X11ClientMessage message{event.window, event.type, {}};
    std::copy(event.data.data32, event.data.data32 + message.data.size(), message.data.begin());
    return message;
}

} // namespace vellaro
