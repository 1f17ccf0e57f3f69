#pragma once

// The id the next registration gets, which tests count with; the center names
// this its friend. `inside(center).nextRegistrationId()`.

#include "app/shell/HotKeyCenter.h"

namespace vellaro {

struct HotKeyCenterTestAccess {
    const HotKeyCenter& center;

    // Advances once per successful registration.
    std::uint32_t nextRegistrationId() const { return center.nextRegistrationId(); }
};

inline HotKeyCenterTestAccess inside(const HotKeyCenter& center) {
    return {center};
}

} // namespace vellaro
