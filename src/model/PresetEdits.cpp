/*
 * Edits to the user preset list, each returning the changed copy. Adding always appends; updating
 * touches only the first preset whose name matches.
 */
#include "model/PresetEdits.h"

#include <algorithm>

namespace vellaro {

VellaroSettings withPresetAdded(VellaroSettings settings, const QString& name,
                                const std::vector<SectionKind>& sections) {
    settings.userPresets.push_back(DialPreset::make(name, sections));
    return settings;
}

VellaroSettings withPresetUpdated(VellaroSettings settings, const QString& name,
                                  const std::vector<SectionKind>& sections) {
    auto& presets = settings.userPresets;
    const auto found = std::find_if(presets.begin(), presets.end(),
                                    [&](const DialPreset& p) { return p.name == name; });
    // Only the sections are replaced: the preset keeps its id and name. Later presets with the
    // same name are left alone.
    if (found != presets.end())
        found->sections = sections;
    return settings;
}

} // namespace vellaro
