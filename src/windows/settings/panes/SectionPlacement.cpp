/*
 * Works out where a section sits in the effective dial list: the 1-based position of its first
 * occurrence, the total count, and how many entries remain once every occurrence is removed.
 */
#include "windows/settings/panes/SectionPlacement.h"

#include "model/EffectiveSections.h"

#include <algorithm>

namespace vellaro {

SectionPlacement SectionPlacement::of(SectionKind kind, const VellaroSettings& settings) {
    const std::vector<SectionKind> dial = effectiveSections(settings);
    SectionPlacement placement;
    placement.count = static_cast<int>(dial.size());
    const auto first = std::find(dial.begin(), dial.end(), kind);
    if (first != dial.end())
        placement.position = static_cast<int>(first - dial.begin()) + 1;
    // For example, dial [a, b, a, c] with kind a gives position 1, count 4 and 2 remaining.
    placement.remainingAfterRemoval =
        placement.count - static_cast<int>(std::count(dial.begin(), dial.end(), kind));
    return placement;
}

QString SectionPlacement::caption() const {
    if (!position)
        return QStringLiteral("Not on the dial");
    // The count includes duplicate entries.
    return QStringLiteral("Position %1 of %2 · clockwise from 12").arg(*position).arg(count);
}

} // namespace vellaro
