#pragma once

#include "model/VellaroSettings.h"

#include <QString>
#include <vector>

namespace vellaro {

// The user presets' edits: each returns `settings` changed.

// Appends a preset with a fresh id; names need not be unique.
VellaroSettings withPresetAdded(VellaroSettings settings, const QString& name,
                                const std::vector<SectionKind>& sections);
// The first user preset with exactly this name takes the sections; with none,
// nothing changes.
VellaroSettings withPresetUpdated(VellaroSettings settings, const QString& name,
                                  const std::vector<SectionKind>& sections);

} // namespace vellaro
