#pragma once

// What tests read off a path that the dial's drawing has no use for; the path
// names this its friend. `inside(path).flattened()`.

#include "core/Path.h"

namespace vellaro {

struct PathTestAccess {
    const Path& path;

    bool isClosed() const { return path.isClosed(); }
    std::vector<std::vector<Point>> flattened(double maxStep = 0.02) const {
        return path.flattened(maxStep);
    }
};

inline PathTestAccess inside(const Path& path) {
    return {path};
}

} // namespace vellaro
