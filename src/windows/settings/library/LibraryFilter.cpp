/*
 * Maps each section kind to its blurb and filters the kinds, in allSectionKinds order, by a
 * trimmed, case-insensitive substring match on title or blurb. It also formats a kind's place on
 * the dial as a badge.
 */
#include "windows/settings/library/LibraryFilter.h"

#include "core/SpaceTrimming.h"

#include <algorithm>

namespace vellaro::LibraryFilter {

QString blurb(SectionKind kind) {
    switch (kind) {
    case SectionKind::workspaces:
        return QStringLiteral("Save & restore window setups");
    case SectionKind::windows:
        return QStringLiteral("Snap the focused window");
    case SectionKind::apps:
        return QStringLiteral("Pinned launchers");
    case SectionKind::files:
        return QStringLiteral("Pinned folders + recents");
    case SectionKind::clipboard:
        return QStringLiteral("History, previews, paste");
    case SectionKind::sound:
        return QStringLiteral("Volume, mute, devices");
    case SectionKind::actions:
        return QStringLiteral("One-tap system controls");
    }
    // This is reached only for a value outside the enum's listed cases, and it yields an empty
    // blurb.
    return {};
}

std::vector<SectionKind> filtered(const QString& query) {
    // The query is trimmed first, so a query of only spaces or tabs matches every kind.
    const QString needle = trimSpacesAndTabs(query);
    std::vector<SectionKind> kinds;
    for (SectionKind kind : allSectionKinds)
        if (needle.isEmpty() || sectionTitle(kind).contains(needle, Qt::CaseInsensitive) ||
            blurb(kind).contains(needle, Qt::CaseInsensitive))
            kinds.push_back(kind);
    return kinds;
}

std::optional<QString> badge(SectionKind kind, const std::vector<SectionKind>& dial) {
    const auto found = std::find(dial.begin(), dial.end(), kind);
    if (found == dial.end())
        return std::nullopt;
    // The position is 1-based and taken from the first match: a kind at index 2 of a dial 6 long
    // gives "3 of 6".
    return QString::number(found - dial.begin() + 1) + QStringLiteral(" of ") +
           QString::number(dial.size());
}

} // namespace vellaro::LibraryFilter
