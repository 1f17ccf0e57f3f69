/*
 * Pure edits for the trigger and appearance choices. Each takes the record by value, sets one
 * field or one group of fields, and returns the changed copy, so nothing is stored until the
 * caller assigns the result.
 */
#include "model/PreferenceEdits.h"

#include "model/HotKeyText.h"

#include <utility>

namespace vellaro {

VellaroSettings withHotKey(VellaroSettings settings, const KeyStroke& stroke) {
    settings.hotKeyCode = stroke.keyCode;
    settings.hotKeyModifiers = stroke.modifiers;
    // The display text is rebuilt from the same stroke, so the code, the mask and the text always
    // describe one key combination.
    settings.hotKeyDisplay = HotKeyText::displayString(stroke);
    return settings;
}

VellaroSettings withMouseTriggerButton(VellaroSettings settings, std::int64_t button) {
    settings.mouseTriggerButton = button;
    return settings;
}

VellaroSettings withoutMouseTrigger(VellaroSettings settings) {
    // Reuses withMouseTriggerButton so that "no trigger" is the one value -1 written to the same
    // field.
    return withMouseTriggerButton(std::move(settings), -1);
}

VellaroSettings withTheme(VellaroSettings settings, ThemeChoice theme) {
    settings.theme = theme;
    return settings;
}

VellaroSettings withMaterial(VellaroSettings settings, MaterialChoice material) {
    settings.material = material;
    return settings;
}

VellaroSettings withScale(VellaroSettings settings, MenuScale scale) {
    settings.scale = scale;
    return settings;
}

VellaroSettings withCustomColor(VellaroSettings settings, const QColor& color,
                                RGBAColor VellaroSettings::*field) {
    // Writes through the member pointer, so one function serves whichever RGBAColor field the
    // caller names. The pointer must name a real field.
    settings.*field = RGBAColor::fromColor(color);
    return settings;
}

VellaroSettings withSubmenuOpen(VellaroSettings settings, const QString& label) {
    // The comparison is case-sensitive, so "hover" selects click.
    settings.submenuOpen =
        label == QLatin1String("Hover") ? SubmenuOpenMode::hover : SubmenuOpenMode::click;
    return settings;
}

} // namespace vellaro
