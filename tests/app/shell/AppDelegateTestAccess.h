#pragma once

// The delegate's overlay, which tests look at after a launch; the delegate
// names this its friend. `inside(*delegate).overlay()`.

#include "app/shell/AppDelegate.h"

namespace vellaro {

struct AppDelegateTestAccess {
    const AppDelegate& delegate;

    OverlayController* overlay() const { return delegate.overlay(); }
};

inline AppDelegateTestAccess inside(const AppDelegate& delegate) {
    return {delegate};
}

} // namespace vellaro
