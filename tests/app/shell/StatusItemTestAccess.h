#pragma once

// What tests read inside the status item, which production code has no use for; it
// names this its friend. `inside(item).markAngle()`.

#include "app/shell/StatusItem.h"

namespace vellaro {

struct StatusItemTestAccess {
    const StatusItem& item;

    QAction* hintItem() const { return item.hintItem_; }
    double markAngle() const { return item.markAngle_; }
};

inline StatusItemTestAccess inside(const StatusItem& item) {
    return {item};
}

} // namespace vellaro
