#pragma once

// Whether an action waits on the grant, which only tests ask; the permission
// names this its friend. `inside(permission).hasPendingAction()`.

#include "app/shell/MicrophonePermission.h"

namespace vellaro {

struct MicrophonePermissionTestAccess {
    const MicrophonePermission& permission;

    bool hasPendingAction() const { return permission.hasPendingAction(); }
};

inline MicrophonePermissionTestAccess inside(const MicrophonePermission& permission) {
    return {permission};
}

} // namespace vellaro
