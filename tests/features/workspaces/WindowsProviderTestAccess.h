#pragma once

// The last move the provider made and the window-access answer its items last
// reflected, which tests check; the provider names this its friend.
// `inside(*provider).lastApplied()`.

#include "features/workspaces/WindowsProvider.h"

namespace vellaro {

struct WindowsProviderTestAccess {
    const WindowsProvider& provider;

    const std::optional<WindowsProvider::Applied>& lastApplied() const {
        return provider.lastApplied();
    }
    bool wasTrusted() const { return provider.wasTrusted(); }
};

inline WindowsProviderTestAccess inside(const WindowsProvider& provider) {
    return {provider};
}

} // namespace vellaro
