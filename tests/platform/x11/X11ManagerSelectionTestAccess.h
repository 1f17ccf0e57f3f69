#pragma once

// Whether this copy holds the selection, which only tests ask; the selection
// names this its friend. `inside(selection).isOwner()`.

#include "platform/x11/X11ManagerSelection.h"

namespace vellaro {

struct X11ManagerSelectionTestAccess {
    const X11ManagerSelection& selection;

    bool isOwner() const { return selection.isOwner(); }
};

inline X11ManagerSelectionTestAccess inside(const X11ManagerSelection& selection) {
    return {selection};
}

} // namespace vellaro
