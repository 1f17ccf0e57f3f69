#pragma once

// Tests install a fake appearance as the shared one; Appearance names this its
// friend.

#include "platform/session/Appearance.h"

namespace vellaro {

struct AppearanceTestAccess {
    // Not owned; nullptr goes back to the desktop's own.
    static void setShared(Appearance* appearance) { Appearance::setShared(appearance); }
};

} // namespace vellaro
