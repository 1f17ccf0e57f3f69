#pragma once

// What tests read inside a section panel, which production code has no use
// for; the panel names this its friend. `inside(panel).removeChip()`.

#include "windows/settings/panes/SectionPanel.h"

namespace vellaro {

struct SectionPanelTestAccess {
    const SectionPanel& panel;

    const QString& caption() const { return panel.caption_; }
    VelChipButton* backChip() const { return panel.back_; }
    VelChipButton* rotateForwardChip() const { return panel.rotateForward_; }
    VelChipButton* removeChip() const { return panel.remove_; }
    bool showsRemoveNote() const { return panel.removeNote_; }
    WorkspacesPane* workspacesPane() const { return panel.workspaces_; }
    ActionsPane* actionsPane() const { return panel.actions_; }
};

inline SectionPanelTestAccess inside(const SectionPanel& panel) {
    return {panel};
}

} // namespace vellaro
