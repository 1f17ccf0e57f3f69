#pragma once

#include <array>
#include <cstdint>
#include <optional>

struct xcb_client_message_event_t;

namespace vellaro {

// A client message with 32-bit data, as two of our processes exchange them
// through X: addressed to `window`, of `type` (an atom), five data words.
// Callers outside platform read and write these, never the X event itself.
struct X11ClientMessage {
    std::uint32_t window = 0;
    std::uint32_t type = 0;
    std::array<std::uint32_t, 5> data{};

    // The event's 32 bytes as sent.
    std::array<char, 32> encode() const;
    // Empty unless the event is a client message of format 32.
    static std::optional<X11ClientMessage> decode(const xcb_client_message_event_t& event);

    bool operator==(const X11ClientMessage&) const = default;
};

} // namespace vellaro
