#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vellaro {

// An event itself, never a pointer to one: its bytes would be our address.
template <typename Event>
concept X11Event = !std::is_pointer_v<Event> && !std::is_null_pointer_v<Event> &&
                   std::is_trivially_copyable_v<Event> && sizeof(Event) <= 32;

// The wire form of a sent event. xcb_send_event always sends 32 bytes, so a
// shorter event struct handed to it directly would send whatever follows it in
// our memory to another client; here the rest is zero.
template <X11Event Event>
std::array<char, 32> x11EventBytes(const Event& event) {
    std::array<char, 32> bytes{};
    std::memcpy(bytes.data(), &event, sizeof(Event));
    return bytes;
}

inline xcb_void_cookie_t x11SendEvent(xcb_connection_t* connection, std::uint32_t destination,
                                      std::uint32_t eventMask, const std::array<char, 32>& bytes) {
    return xcb_send_event(connection, 0, destination, eventMask, bytes.data());
}

inline xcb_void_cookie_t x11SendEventChecked(xcb_connection_t* connection,
                                             std::uint32_t destination, std::uint32_t eventMask,
                                             const std::array<char, 32>& bytes) {
    return xcb_send_event_checked(connection, 0, destination, eventMask, bytes.data());
}

template <X11Event Event>
xcb_void_cookie_t x11SendEvent(xcb_connection_t* connection, std::uint32_t destination,
                               std::uint32_t eventMask, const Event& event) {
    return x11SendEvent(connection, destination, eventMask, x11EventBytes(event));
}

} // namespace vellaro
