#pragma once

// What tests read inside the ready page, which production code has no use for; it
// names this its friend. `inside(page).loginSwitch()`.

#include "windows/onboarding/ReadyPage.h"

namespace vellaro {

struct ReadyPageTestAccess {
    const ReadyPage& page;

    bool accessSatisfied() const { return page.trusted_; }
    KitSwitch* loginSwitch() const { return page.login_; }
    KitSwitch* updateSwitch() const { return page.update_; }
};

inline ReadyPageTestAccess inside(const ReadyPage& page) {
    return {page};
}

} // namespace vellaro
