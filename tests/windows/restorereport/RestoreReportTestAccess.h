#pragma once

// What tests read inside the restore report, which production code has no
// use for; the HUD and its panel name these their friends.
// `inside(hud).panel()`, `inside(panel).isTranslucent()`.

#include "windows/restorereport/RestoreReportHUD.h"
#include "windows/restorereport/RestoreReportView.h"

namespace vellaro {

struct RestoreReportHUDTestAccess {
    const RestoreReportHUD& hud;

    // The panel on screen, or null.
    RestoreReportView* panel() const { return hud.panel_.get(); }
};

struct RestoreReportViewTestAccess {
    const RestoreReportView& view;

    const RestoreReportContent& content() const { return view.content_; }
    bool isTranslucent() const { return view.translucent_; }
};

inline RestoreReportHUDTestAccess inside(const RestoreReportHUD& hud) {
    return {hud};
}

inline RestoreReportViewTestAccess inside(const RestoreReportView& view) {
    return {view};
}

} // namespace vellaro
