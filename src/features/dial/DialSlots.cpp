/*
 * Maps between section indices and ring slots when one ghost slot may be inserted. Each function
 * clamps the ghost to the section count, so make, slotOf and sectionAt agree on where the ghost
 * sits.
 */
#include "features/dial/DialSlots.h"

#include <algorithm>

namespace vellaro::DialSlots {

std::vector<Slot> make(const std::vector<SectionKind>& sections, std::optional<int> ghost) {
    std::vector<Slot> slots(sections.begin(), sections.end());
    if (ghost) {
        const int at = std::clamp(*ghost, 0, int(slots.size()));
        slots.insert(slots.begin() + at, std::nullopt);
    }
    return slots;
}

std::optional<int> slotOf(std::optional<int> section, int sectionCount, std::optional<int> ghost) {
    if (!section || *section < 0 || *section >= sectionCount)
        return std::nullopt;
    // With three sections and ghost 1, section 0 stays in slot 0, and sections 1 and 2 move to
    // slots 2 and 3.
    if (ghost && *section >= std::clamp(*ghost, 0, sectionCount))
        return *section + 1;
    return section;
}

std::optional<int> sectionAt(int slot, int sectionCount, std::optional<int> ghost) {
    const int slotCount = sectionCount + (ghost ? 1 : 0);
    if (slot < 0 || slot >= slotCount)
        return std::nullopt;
    if (!ghost)
        return slot;
    const int at = std::clamp(*ghost, 0, sectionCount);
    if (slot == at)
        return std::nullopt;
    return slot > at ? slot - 1 : slot;
}

} // namespace vellaro::DialSlots
