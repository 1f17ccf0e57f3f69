#pragma once

// What tests read inside the update window's controller, which production code has no use for; it
// names this its friend. `inside(controller).isObserving()`.

#include "windows/updates/UpdateWindowController.h"

namespace vellaro {

struct UpdateWindowControllerTestAccess {
    const UpdateWindowController& controller;

    bool isObserving() const { return controller.observer_.has_value(); }
};

inline UpdateWindowControllerTestAccess inside(const UpdateWindowController& controller) {
    return {controller};
}

} // namespace vellaro
