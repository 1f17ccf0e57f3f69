#pragma once

// What tests read inside a dial, which production code has no use for; the
// view names this its friend. `inside(view).scene()`.

#include "features/dial/FanPreviewCard.h"
#include "features/dial/RadialMenuView.h"
#include "features/dial/RadialSceneTestAccess.h"
#include "features/dial/drag/DialDragEditorTestAccess.h"

namespace vellaro {

struct RadialMenuViewTestAccess {
    const RadialMenuView& view;

    bool previewMode() const { return view.previewMode_; }
    double fanOffset() const { return view.fanOffset_; }
    const std::vector<MenuItem>& currentFanItems() const { return view.currentFanItems(); }
    RadialSurface surface() const { return view.surface(); }
    std::optional<int> slotOfSection(std::optional<RadialMenuView::Index> section) const {
        return view.slotOfSection(section);
    }
    const RadialScene& scene() const { return view.scene_; }
    FanPreviewCard& previewCard() const { return *view.card_; }
    DialDragEditorTestAccess editor() const { return {*view.editor_}; }
};

inline RadialMenuViewTestAccess inside(const RadialMenuView& view) {
    return {view};
}

} // namespace vellaro
