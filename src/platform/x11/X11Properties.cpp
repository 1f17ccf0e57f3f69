#include "platform/x11/X11Properties.h"

#include "platform/x11/X11PropertyValue.h"

namespace vellaro {

namespace {
// The longest property read, in 32-bit units: far more than any client list
// or name a window carries.
constexpr std::uint32_t maxLength = 1 << 16;
} // namespace

xcb_get_property_cookie_t askProperty(xcb_connection_t* connection, std::uint32_t window,
                                      std::uint32_t property, std::uint32_t type) {
    return xcb_get_property(connection, 0, window, property, type, 0, maxLength);
}

X11Reply<xcb_get_property_reply_t> propertyReply(xcb_connection_t* connection,
                                                 xcb_get_property_cookie_t cookie) {
    return x11Reply(xcb_get_property_reply, connection, cookie);
}

std::vector<std::uint32_t> propertyCardinals(const X11Reply<xcb_get_property_reply_t>& reply) {
    return X11PropertyValue::of(reply).cardinals();
}

QByteArray propertyBytes(const X11Reply<xcb_get_property_reply_t>& reply) {
    return X11PropertyValue::of(reply).bytes();
}

} // namespace vellaro
