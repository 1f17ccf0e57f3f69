/*
 * Packs a hand-over request into a 32-byte X client message event and reads it back. Deadlines are
 * wall-clock milliseconds cut to 32 bits and compared by wrapping difference.
 */
#include "app/HandOverMessage.h"

#include "app/LaunchRequest.h"

#include <QDateTime>

#include <xcb/xcb.h>

#include <cstring>

namespace vellaro {

std::array<char, 32> HandOverMessage::encode(const HandOverMessage& message, std::uint32_t type,
                                             std::uint32_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = message.actions;
    event.data.data32[1] = message.replyTo;
    // data32[2] is left zero, and decode never reads it.
    event.data.data32[3] = message.deadline;
    static_assert(sizeof(event) == 32);
    std::array<char, 32> bytes{};
    std::memcpy(bytes.data(), &event, sizeof(event));
    return bytes;
}

std::optional<HandOverMessage> HandOverMessage::decode(const xcb_client_message_event_t& event,
                                                       std::uint32_t type) {
    // Refusing XCB_ATOM_NONE keeps an unresolved type atom from matching events whose type field
    // is zero.
    if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE || event.format != 32 ||
        event.type != type || type == XCB_ATOM_NONE)
        return std::nullopt;
    // Bits outside allActions are dropped, and a message with no known action is refused.
    const std::uint32_t actions = event.data.data32[0] & LaunchRequest::allActions;
    if (actions == 0)
        return std::nullopt;
    return HandOverMessage{actions, event.data.data32[1], event.data.data32[3]};
}

// The cut to 32 bits wraps about every 49.7 days, so values are compared only by difference.
std::uint32_t HandOverMessage::clockNow() {
    return std::uint32_t(QDateTime::currentMSecsSinceEpoch());
}

// A zero deadline is never stale. With deadline 10000, now 9400 gives -600, which is fresh, while
// now 9600 gives -400, which is already stale, 400 ms early.
bool HandOverMessage::isStale(std::uint32_t now) const {
    // The answer's way back, and the two clocks' drift when the launch runs
    // on another computer showing on this display.
    constexpr std::int32_t margin = 500;
    // Wrapping differences: right while the two are within 24 days.
    return deadline != 0 && std::int32_t(now - deadline) > -margin;
}

} // namespace vellaro
