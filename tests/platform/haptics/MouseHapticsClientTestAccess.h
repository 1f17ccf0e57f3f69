#pragma once

// The client's socket and last tick, which tests watch; the client names this
// its friend. `inside(*client).hasSocket()`.

#include "platform/haptics/MouseHapticsClient.h"

namespace vellaro {

struct MouseHapticsClientTestAccess {
    const MouseHapticsClient& client;

    Scheduler::TimePoint lastTick() const { return client.lastTick(); }
    // Whether a socket is open or opening.
    bool hasSocket() const { return client.hasSocket(); }
    bool isSocketOpen() const { return client.isSocketOpen(); }
};

inline MouseHapticsClientTestAccess inside(const MouseHapticsClient& client) {
    return {client};
}

} // namespace vellaro
