#pragma once

#include "platform/x11/X11ClientMessage.h"

#include <cstdint>
#include <optional>

namespace vellaro {

// The request a later launch sends to the running copy's window as a client
// message: format 32, data[0] the LaunchRequest::Action bits, data[1] the
// launch's own window, which the running copy tells once it took the request,
// data[3] the launch's deadline: the wall clock (milliseconds since the epoch,
// modulo 2^32) after which it no longer waits for that answer and has told
// its caller the request went unanswered. Any X client can send one, so
// decoding trusts nothing.
struct HandOverMessage {
    std::uint32_t actions = 0;
    std::uint32_t replyTo = 0;  // 0: nobody waits for the answer
    std::uint32_t deadline = 0; // 0: none (a launch of an earlier version)

    // The wall clock as deadlines give it.
    static std::uint32_t clockNow();
    // Whether the launch gave up on the request by `now`, or will have
    // before an answer sent now could reach it.
    bool isStale(std::uint32_t now) const;

    // The client message of `type` addressed to `window`.
    static X11ClientMessage encode(const HandOverMessage& message, std::uint32_t type,
                                   std::uint32_t window);
    // Empty unless it is a request of `type` asking for at least one known action;
    // unknown action bits are dropped.
    static std::optional<HandOverMessage> decode(const X11ClientMessage& message,
                                                 std::uint32_t type);

    bool operator==(const HandOverMessage&) const = default;
};

} // namespace vellaro
