#pragma once

// What tests read inside the updates group, which production code has no use for; it
// names this its friend. `inside(group).checkRow()`.

#include "windows/settings/panel/UpdatesGroup.h"

namespace vellaro {

struct UpdatesGroupTestAccess {
    const UpdatesGroup& group;

    VelChipButton& checkNow() const { return *group.checkNow_; }
    VelToggleRow& checkRow() const { return *group.checkRow_; }
    VelToggleRow& installRow() const { return *group.installRow_; }
};

inline UpdatesGroupTestAccess inside(const UpdatesGroup& group) {
    return {group};
}

} // namespace vellaro
