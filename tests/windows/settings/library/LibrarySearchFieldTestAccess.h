#pragma once

// What tests read inside the library's search field, which production code has no use for; it
// names this its friend. `inside(field).edit()`.

#include "windows/settings/library/LibrarySearchField.h"

namespace vellaro {

struct LibrarySearchFieldTestAccess {
    const LibrarySearchField& field;

    QLineEdit& edit() const { return *field.edit_; }
};

inline LibrarySearchFieldTestAccess inside(const LibrarySearchField& field) {
    return {field};
}

} // namespace vellaro
