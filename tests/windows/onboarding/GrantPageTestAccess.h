#pragma once

// What tests read inside a permission page, which production code has no use for; it
// names this its friend. `inside(page).laterLink()`.

#include "windows/onboarding/GrantPage.h"

namespace vellaro {

struct GrantPageTestAccess {
    const GrantPage& page;

    QPushButton* laterLink() const { return page.later_; }
};

inline GrantPageTestAccess inside(const GrantPage& page) {
    return {page};
}

} // namespace vellaro
