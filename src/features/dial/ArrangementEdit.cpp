/*
 * Turns the end of a wedge drag and a drop from the library into a new section list, a flag saying
 * whether to save it, a message for the console and, for a removal, the list to restore. Both
 * functions work on copies of the vectors they receive and touch neither settings nor views, so
 * the caller applies the result itself.
 */
#include "features/dial/ArrangementEdit.h"

#include "core/RingSlots.h"

#include <algorithm>

namespace vellaro::ArrangementEdit {

WedgeDragEnd finishWedgeDrag(const std::vector<SectionKind>& before,
                             const std::vector<SectionKind>& current,
                             std::optional<std::int64_t> index, bool removing) {
    // When there is no index, or it falls outside current, the wedge counts as still on the dial,
    // so the drag ends as a plain reorder even if removing is set.
    const bool onDial = index && *index >= 0 && *index < std::int64_t(current.size());
    // A reorder keeps the live order and saves only when it differs from before: dragging [A,B,C]
    // around and back to [A,B,C] saves nothing.
    if (!removing || !onDial)
        return {current, current != before, std::nullopt, std::nullopt};
    // With only two sections left, the removal is refused and the order from before the drag comes
    // back unsaved.
    if (current.size() <= fewestSections)
        return {before, false, QStringLiteral("At least two sections stay on the dial"),
                std::nullopt};
    std::vector<SectionKind> shorter = current;
    const SectionKind removed = shorter[std::size_t(*index)];
    shorter.erase(shorter.begin() + *index);
    // The undo holds before rather than current, so undoing also reverses any reordering made
    // earlier in the same drag.
    return {std::move(shorter), true,
            sectionTitle(removed) + QStringLiteral(" returned to the library"), before};
}

std::optional<LibraryDrop> dropLibrarySection(const std::vector<SectionKind>& sections,
                                              SectionKind section,
                                              std::optional<std::int64_t> ghost,
                                              std::optional<std::int64_t> swap) {
    if (std::find(sections.begin(), sections.end(), section) != sections.end())
        return std::nullopt;
    const auto count = std::int64_t(sections.size());
    // An insertion wins over a swap when both targets are given. A ghost past the end is clamped,
    // so ghost 9 on three sections appends at index 3.
    if (ghost && *ghost >= 0 && RingSlots::acceptsInsertion(count)) {
        std::vector<SectionKind> longer = sections;
        longer.insert(longer.begin() + std::min(count, *ghost), section);
        return LibraryDrop{std::move(longer),
                           sectionTitle(section) + QStringLiteral(" added to the dial")};
    }
    // The section that was swapped out leaves the dial, and the message names it.
    if (swap && *swap >= 0 && *swap < count && sections[std::size_t(*swap)] != section) {
        std::vector<SectionKind> replaced = sections;
        const SectionKind old = replaced[std::size_t(*swap)];
        replaced[std::size_t(*swap)] = section;
        return LibraryDrop{std::move(replaced), sectionTitle(section) +
                                                    QStringLiteral(" replaced ") +
                                                    sectionTitle(old)};
    }
    return std::nullopt;
}

} // namespace vellaro::ArrangementEdit
