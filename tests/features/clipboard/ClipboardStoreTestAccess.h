#pragma once

// Tests wait for the store's worker before they look at the disk; the store
// names this its friend. `inside(store).waitForWorker(10s)`.

#include "features/clipboard/ClipboardStore.h"

namespace vellaro {

struct ClipboardStoreTestAccess {
    ClipboardStore& store;

    // Waits for the worker to be idle.
    bool waitForWorker(std::chrono::milliseconds bound) const { return store.waitForWorker(bound); }
};

inline ClipboardStoreTestAccess inside(ClipboardStore& store) {
    return {store};
}

} // namespace vellaro
