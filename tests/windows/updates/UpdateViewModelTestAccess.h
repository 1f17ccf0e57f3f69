#pragma once

// What tests read inside the update window's model, which production code has no use for; it
// names this its friend. `inside(model).hasUpdateReply()`.

#include "windows/updates/UpdateViewModel.h"

namespace vellaro {

struct UpdateViewModelTestAccess {
    const UpdateViewModel& model;

    bool hasUpdateReply() const { return bool(model.updateReply_); }
    bool hasAcknowledge() const { return bool(model.acknowledge_); }
};

inline UpdateViewModelTestAccess inside(const UpdateViewModel& model) {
    return {model};
}

} // namespace vellaro
