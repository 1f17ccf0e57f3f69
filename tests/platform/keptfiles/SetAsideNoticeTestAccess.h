#pragma once

// Tests catch the set-aside notice instead of the desktop showing it; the
// notice names this its friend.

#include "platform/keptfiles/SetAsideNotice.h"

namespace vellaro {

struct SetAsideNoticeTestAccess {
    // An empty poster restores the desktop notification.
    static void setPoster(SetAsideNotice::Poster poster) {
        SetAsideNotice::setPoster(std::move(poster));
    }
};

} // namespace vellaro
