#pragma once

// What tests ask of a top bar text; the text names this its friend.

#include "windows/settings/topbar/TopBarText.h"

namespace vellaro {

struct TopBarTextTestAccess {
    const TopBarText& text;

    bool showsWholeText() const { return text.showsWholeText(); }
};

inline TopBarTextTestAccess inside(const TopBarText& text) {
    return {text};
}

} // namespace vellaro
