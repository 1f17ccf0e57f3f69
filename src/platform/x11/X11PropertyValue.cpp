/*
 * Copies a GetProperty reply's type, format and raw bytes into a plain value. The readers then
 * return 32-bit values or bytes only when the format matches, so for example 10 bytes of format 32
 * give two values.
 */
#include "platform/x11/X11PropertyValue.h"

#include <cstring>

namespace vellaro {

X11PropertyValue X11PropertyValue::of(const X11Reply<xcb_get_property_reply_t>& reply) {
    // A null reply gives type 0, format 0 and no bytes, so both readers return empty.
    if (!reply)
        return {};
    return {reply->type, reply->format,
            QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       xcb_get_property_value_length(reply.get()))};
}

std::vector<std::uint32_t> X11PropertyValue::cardinals() const {
    if (format != 32)
        return {};
    // A trailing part of a value is no value.
    std::vector<std::uint32_t> values(std::size_t(value.size()) / 4);
    if (!values.empty())
        std::memcpy(values.data(), value.constData(), values.size() * 4);
    return values;
}

QByteArray X11PropertyValue::bytes() const {
    return format == 8 ? value : QByteArray();
}

} // namespace vellaro
