#pragma once

// Where the updater stands, which tests wait on; the updater names this its
// friend. `inside(*updater).isIdle()`.

#include "platform/updater/Updater.h"

namespace vellaro {

struct UpdaterTestAccess {
    const Updater& updater;

    bool isIdle() const { return updater.isIdle(); }
    bool hasUpdateForQuit() const { return updater.hasUpdateForQuit(); }
};

inline UpdaterTestAccess inside(const Updater& updater) {
    return {updater};
}

} // namespace vellaro
