#pragma once

// The default output as a whole, which the program reads only by name; the
// audio system names this its friend. `inside(*audio).defaultSink()`.

#include "platform/audio/AudioSystem.h"

namespace vellaro {

struct AudioSystemTestAccess {
    const AudioSystem& audio;

    std::optional<AudioSink> defaultSink() const { return audio.defaultSink(); }
};

inline AudioSystemTestAccess inside(const AudioSystem& audio) {
    return {audio};
}

} // namespace vellaro
