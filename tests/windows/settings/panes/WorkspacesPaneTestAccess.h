#pragma once

// What tests read inside the workspaces pane, which production code has no use for; it
// names this its friend. `inside(pane).rows()`.

#include "windows/settings/panes/WorkspacesPane.h"

namespace vellaro {

struct WorkspacesPaneTestAccess {
    const WorkspacesPane& pane;

    RebuiltColumn& rows() const { return *pane.rows_; }
};

inline WorkspacesPaneTestAccess inside(const WorkspacesPane& pane) {
    return {pane};
}

} // namespace vellaro
