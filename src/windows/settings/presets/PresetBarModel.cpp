/*
 * Builds the chip list for the bar. Built-ins come first, each marked built-in, then the user's
 * presets. A user preset sharing a built-in's id counts as built-in; the others get " · yours"
 * after their section count. The first chip whose sections equal the current list sets activeId,
 * and every chip with that id is marked active.
 */
#include "windows/settings/presets/PresetBarModel.h"

#include <algorithm>

namespace vellaro {

PresetBarModel::PresetBarModel(const std::vector<SectionKind>& current,
                               const std::vector<DialPreset>& userPresets)
    : customDetail(sectionCount(current.size())) {
    const std::vector<DialPreset>& builtIns = DialPreset::builtIns();
    chips.reserve(builtIns.size() + userPresets.size());
    for (const DialPreset& preset : builtIns)
        chips.push_back({preset, true, false, sectionCount(preset.sections.size())});
    for (const DialPreset& preset : userPresets) {
        const bool builtIn = isBuiltIn(preset);
        chips.push_back({preset, builtIn, false,
                         sectionCount(preset.sections.size()) +
                             (builtIn ? QString() : QStringLiteral(" · yours"))});
    }
    // The projection compares each chip's sections with current. With no match activeId stays
    // empty, so showsCustom() is true and no chip is active.
    const auto active =
        std::ranges::find(chips, current, [](const Chip& c) { return c.preset.sections; });
    if (active == chips.end())
        return;
    activeId = active->preset.id;
    // Matching is by id rather than position, so a user preset carrying a built-in's id is lit
    // together with that built-in.
    for (Chip& chip : chips)
        chip.active = chip.preset.id == *activeId;
}

bool PresetBarModel::sameChips(const PresetBarModel& other) const {
    // Chips that differ only in active flag or detail still count as the same, so the view can
    // restyle them in place; a different length makes ranges::equal return false.
    return std::ranges::equal(chips, other.chips,
                              [](const Chip& a, const Chip& b) { return a.preset == b.preset; });
}

bool PresetBarModel::isBuiltIn(const DialPreset& preset) {
    return std::ranges::any_of(DialPreset::builtIns(),
                               [&](const DialPreset& b) { return b.id == preset.id; });
}

QString PresetBarModel::sectionCount(std::size_t count) {
    return QStringLiteral("%1 sections").arg(count);
}

} // namespace vellaro
