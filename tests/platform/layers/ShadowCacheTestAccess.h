#pragma once

// The shadow cache's counts and budget, which tests look at and squeeze; the
// cache names this its friend. `inside(cache).entryCount()`.

#include "platform/layers/ShadowCache.h"

namespace vellaro {

struct ShadowCacheTestAccess {
    ShadowCache& cache;

    std::size_t entryCount() const { return cache.entryCount(); }
    std::size_t byteCount() const { return cache.byteCount(); }
    void setByteBudget(std::size_t bytes) const { cache.setByteBudget(bytes); }
};

inline ShadowCacheTestAccess inside(ShadowCache& cache) {
    return {cache};
}

} // namespace vellaro
