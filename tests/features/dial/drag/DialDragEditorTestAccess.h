#pragma once

// What tests read inside a dial's drag editor; the editor names this its
// friend. Reached as `inside(view).editor()`.

#include "features/dial/DialDragEditor.h"

namespace vellaro {

struct DialDragEditorTestAccess {
    const DialDragEditor& editor;

    bool wedgeDragActive() const { return editor.wedgeDragActive_; }
    bool dragRemoving() const { return editor.dragRemoving_; }
    bool fanDragActive() const { return editor.fanDragActive_; }
    bool fanDragRemoving() const { return editor.fanDragRemoving_; }
    const std::optional<std::vector<MenuItem>>& fanItemsOverride() const {
        return editor.fanItemsOverride_;
    }
    std::optional<int> librarySwapTarget() const { return editor.librarySwapTarget_; }
};

} // namespace vellaro
