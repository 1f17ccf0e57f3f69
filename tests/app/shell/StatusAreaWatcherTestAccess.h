#pragma once

// Whether a tray manager is there now, which the program learns only from the
// signal; the watcher names this its friend. `inside(watcher).isPresent()`.

#include "app/shell/StatusAreaWatcher.h"

namespace vellaro {

struct StatusAreaWatcherTestAccess {
    const StatusAreaWatcher& watcher;

    bool isPresent() const { return watcher.isPresent(); }
};

inline StatusAreaWatcherTestAccess inside(const StatusAreaWatcher& watcher) {
    return {watcher};
}

} // namespace vellaro
