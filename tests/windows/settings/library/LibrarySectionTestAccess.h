#pragma once

// What tests read inside the section library, which production code has no use for; it
// names this its friend. `inside(library).tiles()`.

#include "windows/settings/library/LibrarySection.h"
#include "windows/settings/library/LibraryTile.h"

#include <algorithm>

namespace vellaro {

struct LibrarySectionTestAccess {
    const LibrarySection& library;

    LibrarySearchField& searchField() const { return *library.field_; }
    // Every tile, in library order, shown or not.
    const std::vector<LibraryTile*>& tiles() const { return library.tiles_; }
    LibraryTile* tile(SectionKind kind) const {
        const auto found = std::find_if(library.tiles_.begin(), library.tiles_.end(),
                                        [kind](LibraryTile* tile) { return tile->kind() == kind; });
        return found == library.tiles_.end() ? nullptr : *found;
    }
};

inline LibrarySectionTestAccess inside(const LibrarySection& library) {
    return {library};
}

} // namespace vellaro
