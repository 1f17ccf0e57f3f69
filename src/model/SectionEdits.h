#pragma once

#include "model/VellaroSettings.h"

#include <vector>

namespace vellaro {

// The dial arrangement's edits: each returns `settings` with the arrangement
// custom.

// The list as given, whatever its length: the dial reads it through
// effectiveSections().
VellaroSettings withCustomSections(VellaroSettings settings, std::vector<SectionKind> sections);
// `to` with `section` appended, no duplicate check.
VellaroSettings withSectionAdded(VellaroSettings settings, SectionKind section,
                                 const std::vector<SectionKind>& to);
// The sections the dial shows, stored as the custom list: the start of every
// move and removal, so neither touches a section the user cannot see.
VellaroSettings withShownSectionsAsCustom(VellaroSettings settings);
// From the shown sections: swaps `section` with the neighbour `step` away,
// wrapping around for any step; a section not shown only seeds the list.
VellaroSettings withSectionMoved(VellaroSettings settings, SectionKind section, int step);
// From the shown sections: removes every occurrence of `section`.
VellaroSettings withSectionRemoved(VellaroSettings settings, SectionKind section);

} // namespace vellaro
