/*
 * Declares the four snap layouts and, for each, the label and icon symbol name its menu item
 * shows; the table order is the order items are offered, and windowLayoutLabel reads labels from
 * it.
 */
#pragma once

#include <QString>
#include <array>

namespace vellaro {

enum class WindowLayout { leftHalf, rightHalf, maximize, center };

struct WindowLayoutEntry {
    WindowLayout layout;
    const char* label;
    // Passed as an icon symbol name when WindowsProvider builds the menu items.
    const char* symbol;
};

// The snap layouts in the order the windows section offers them.
inline constexpr std::array<WindowLayoutEntry, 4> windowLayouts{{
    {WindowLayout::leftHalf, "Left Half", "rectangle.lefthalf.inset.filled"},
    {WindowLayout::rightHalf, "Right Half", "rectangle.righthalf.inset.filled"},
    {WindowLayout::maximize, "Maximize", "rectangle.inset.filled"},
    {WindowLayout::center, "Center", "rectangle.center.inset.filled"},
}};

QString windowLayoutLabel(WindowLayout layout);

} // namespace vellaro
