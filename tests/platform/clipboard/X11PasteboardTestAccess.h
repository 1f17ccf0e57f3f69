#pragma once

// Whether the pasteboard fell back to asking, which only tests ask; the
// pasteboard names this its friend. `inside(pasteboard).polls()`.

#include "platform/clipboard/X11Pasteboard.h"

namespace vellaro {

struct X11PasteboardTestAccess {
    const X11Pasteboard& pasteboard;

    bool polls() const { return pasteboard.polls(); }
};

inline X11PasteboardTestAccess inside(const X11Pasteboard& pasteboard) {
    return {pasteboard};
}

} // namespace vellaro
