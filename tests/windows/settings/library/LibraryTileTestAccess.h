#pragma once

// What tests read inside a library tile, which production code has no use for; it
// names this its friend. `inside(tile).badge()`.

#include "windows/settings/library/LibraryTile.h"

namespace vellaro {

struct LibraryTileTestAccess {
    const LibraryTile& tile;

    const std::optional<QString>& badge() const { return tile.badge_; }
};

inline LibraryTileTestAccess inside(const LibraryTile& tile) {
    return {tile};
}

} // namespace vellaro
