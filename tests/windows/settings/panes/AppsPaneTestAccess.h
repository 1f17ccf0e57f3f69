#pragma once

// What tests read inside the apps pane, which production code has no use for; it
// names this its friend. `inside(pane).pinnedRows()`.

#include "windows/settings/panes/AppsPane.h"

namespace vellaro {

struct AppsPaneTestAccess {
    const AppsPane& pane;

    RebuiltColumn& pinnedRows() const { return *pane.pinned_; }
    RebuiltColumn& results() const { return *pane.results_; }
    AllAppsButton* allAppsButton() const { return pane.allApps_; }
    // The menu while it is open.
    QMenu* allAppsMenu() const { return pane.menu_; }
};

inline AppsPaneTestAccess inside(const AppsPane& pane) {
    return {pane};
}

} // namespace vellaro
