/*
 * Edits to the dial's section list; every one leaves the arrangement set to custom. Moves and
 * removals first copy the sections effectiveSections() reports as shown into the custom list, then
 * change that list in place.
 */
#include "model/SectionEdits.h"

#include "model/EffectiveSections.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace vellaro {

VellaroSettings withCustomSections(VellaroSettings settings, std::vector<SectionKind> sections) {
    settings.arrangement = DialArrangement::custom;
    settings.customSections = std::move(sections);
    return settings;
}

VellaroSettings withSectionAdded(VellaroSettings settings, SectionKind section,
                                 const std::vector<SectionKind>& to) {
    // Starts from `to`, not from the stored custom list, so the caller chooses the list the
    // section is appended to.
    std::vector<SectionKind> sections = to;
    sections.push_back(section);
    return withCustomSections(std::move(settings), std::move(sections));
}

VellaroSettings withShownSectionsAsCustom(VellaroSettings settings) {
    std::vector<SectionKind> shown = effectiveSections(settings);
    return withCustomSections(std::move(settings), std::move(shown));
}

VellaroSettings withSectionMoved(VellaroSettings settings, SectionKind section, int step) {
    // Seeding happens before the lookup, so a move of a section that is not shown still turns the
    // arrangement custom.
    settings = withShownSectionsAsCustom(std::move(settings));
    auto& list = settings.customSections;
    const auto found = std::find(list.begin(), list.end(), section);
    if (found == list.end())
        return settings;
    const auto n = static_cast<std::int64_t>(list.size());
    const std::int64_t i = found - list.begin();
    // Wraps around for any step, also one larger than the list.
    const std::int64_t j = ((i + step) % n + n) % n;
    std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    return settings;
}

VellaroSettings withSectionRemoved(VellaroSettings settings, SectionKind section) {
    settings = withShownSectionsAsCustom(std::move(settings));
    // The list may end up empty.
    std::erase(settings.customSections, section);
    return settings;
}

} // namespace vellaro
