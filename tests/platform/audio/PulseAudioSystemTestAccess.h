#pragma once

// Whether the mirror is connected, which only tests ask; the audio system
// names this its friend. `inside(audio).isConnected()`.

#include "platform/audio/PulseAudioSystem.h"

namespace vellaro {

struct PulseAudioSystemTestAccess {
    const PulseAudioSystem& audio;

    // Whether the server answered and the mirror is being kept.
    bool isConnected() const { return audio.isConnected(); }
};

inline PulseAudioSystemTestAccess inside(const PulseAudioSystem& audio) {
    return {audio};
}

} // namespace vellaro
