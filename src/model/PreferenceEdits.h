#pragma once

#include "model/KeyStroke.h"
#include "model/VellaroSettings.h"

#include <QColor>
#include <QString>
#include <cstdint>

namespace vellaro {

// The trigger and look edits: each returns `settings` with one choice made.

// Stores the key code and mask with the stroke's glyph text.
VellaroSettings withHotKey(VellaroSettings settings, const KeyStroke& stroke);
// Stored as given: the range is checked where the number is used.
VellaroSettings withMouseTriggerButton(VellaroSettings settings, std::int64_t button);
VellaroSettings withoutMouseTrigger(VellaroSettings settings);
VellaroSettings withTheme(VellaroSettings settings, ThemeChoice theme);
VellaroSettings withMaterial(VellaroSettings settings, MaterialChoice material);
VellaroSettings withScale(VellaroSettings settings, MenuScale scale);
// `field` is &VellaroSettings::customBase or &VellaroSettings::customAccent;
// an invalid colour is stored as RGBAColor's grey.
VellaroSettings withCustomColor(VellaroSettings settings, const QColor& color,
                                RGBAColor VellaroSettings::*field);
// "Hover" (exactly) opens fans on hover; any other label on click.
VellaroSettings withSubmenuOpen(VellaroSettings settings, const QString& label);

} // namespace vellaro
