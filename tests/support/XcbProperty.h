#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>
#include <xcb/xcb.h>

namespace vellaro::test {

// The values of a format-32 property of `window` (atoms, windows, numbers);
// empty when it is missing or of another format.
inline std::vector<std::uint32_t> property32(xcb_connection_t* connection, xcb_window_t window,
                                             xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ANY, 0, 64),
        nullptr);
    std::vector<std::uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

} // namespace vellaro::test
