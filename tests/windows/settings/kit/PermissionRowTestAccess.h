#pragma once

// What tests read inside a permission row, which production code has no use for; it
// names this its friend. `inside(row).isGranted()`.

#include "windows/settings/kit/PermissionRow.h"

namespace vellaro {

struct PermissionRowTestAccess {
    const PermissionRow& row;

    bool isGranted() const { return row.granted_; }
    const StatusDot& dot() const { return *row.dot_; }
};

inline PermissionRowTestAccess inside(const PermissionRow& row) {
    return {row};
}

} // namespace vellaro
