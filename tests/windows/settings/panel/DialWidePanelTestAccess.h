/*
 * Lets tests reach the dial-wide panel's private child controls by dereferencing its member
 * pointers. inside(panel) wraps a panel in this accessor. The accessor holds only a reference, so
 * it must not outlive the panel. Each getter dereferences with no null check, so the panel's
 * children must already be built.
 */
#pragma once

// What tests read inside the dial-wide panel, which production code has no use for; it
// names this its friend. `inside(panel).theme()`.

#include "windows/settings/panel/DialWidePanel.h"

namespace vellaro {

struct DialWidePanelTestAccess {
    const DialWidePanel& panel;

    LibrarySection& library() const { return *panel.library_; }
    VelSeg& material() const { return *panel.material_; }
    VelSeg& theme() const { return *panel.theme_; }
    VelRowView& surfaceRow() const { return *panel.surfaceRow_; }
    ColorWell& surfaceWell() const { return *panel.surfaceWell_; }
    ColorWell& accentWell() const { return *panel.accentWell_; }
    VelSliderRow& brightness() const { return *panel.brightness_; }
    VelSeg& size() const { return *panel.size_; }
    VelToggleRow& labels() const { return *panel.labels_; }
    VelToggleRow& haptics() const { return *panel.haptics_; }
    VelToggleRow& launchRow() const { return *panel.launch_; }
    VelSliderRow& hoverIntent() const { return *panel.hoverIntent_; }
    VelSeg& submenus() const { return *panel.submenus_; }
    VelToggleRow& alwaysOpaque() const { return *panel.opaque_; }
    PermissionRow& accessibility() const { return *panel.accessibility_; }
    UpdatesGroup& updates() const { return *panel.updates_; }
};

// Returned by value; copying it copies only the reference.
inline DialWidePanelTestAccess inside(const DialWidePanel& panel) {
    return {panel};
}

} // namespace vellaro
