#pragma once

// The coverage cache's count and budget, which tests look at and squeeze; the
// cache names this its friend. `inside(cache).entryCount()`.

#include "platform/layers/ShapeCoverageCache.h"

namespace vellaro {

struct ShapeCoverageCacheTestAccess {
    ShapeCoverageCache& cache;

    std::size_t entryCount() const { return cache.entryCount(); }
    void setByteBudget(std::size_t bytes) const { cache.setByteBudget(bytes); }
};

inline ShapeCoverageCacheTestAccess inside(ShapeCoverageCache& cache) {
    return {cache};
}

} // namespace vellaro
