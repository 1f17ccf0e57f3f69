#pragma once

// What the sound provider last heard of the mute, which its items show and
// tests read; the provider names this its friend. `inside(*provider).isMuted()`.

#include "features/sound/SoundProvider.h"

namespace vellaro {

struct SoundProviderTestAccess {
    const SoundProvider& provider;

    bool isMuted() const { return provider.isMuted(); }
};

inline SoundProviderTestAccess inside(const SoundProvider& provider) {
    return {provider};
}

} // namespace vellaro
