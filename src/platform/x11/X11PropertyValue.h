#pragma once

#include "platform/x11/X11Reply.h"

#include <QByteArray>
#include <cstdint>
#include <vector>
#include <xcb/xcb.h>

namespace vellaro {

// A window property as the server sent it, kept apart from the reply so what
// it says can be read (and tried with any bytes) without a connection.
struct X11PropertyValue {
    std::uint32_t type = 0; // 0 (None) when unset
    std::uint8_t format = 0;
    QByteArray value;

    static X11PropertyValue of(const X11Reply<xcb_get_property_reply_t>& reply);

    // The 32-bit values; empty when unset or of another format.
    std::vector<std::uint32_t> cardinals() const;
    // The bytes of an 8-bit property; empty when unset or of another format.
    QByteArray bytes() const;
};

} // namespace vellaro
