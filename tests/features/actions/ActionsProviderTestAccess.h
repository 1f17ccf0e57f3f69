#pragma once

// What the actions provider last heard of the microphone, which its item shows
// and tests read; the provider names this its friend. `inside(provider).micMuted()`.

#include "features/actions/ActionsProvider.h"

namespace vellaro {

struct ActionsProviderTestAccess {
    const ActionsProvider& provider;

    bool micMuted() const { return provider.micMuted(); }
};

inline ActionsProviderTestAccess inside(const ActionsProvider& provider) {
    return {provider};
}

} // namespace vellaro
