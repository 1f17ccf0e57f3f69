#pragma once

#include "model/SectionKind.h"

#include <QString>
#include <optional>
#include <vector>

namespace vellaro::ArrangementEdit {

// What a finished wedge drag does to the dial's section list.
struct WedgeDragEnd {
    std::vector<SectionKind> sections; // what the dial shows now
    bool save = false;                 // `sections` is saved as the custom arrangement
    std::optional<QString> message;
    // The list an undo saves back; none when the edit offers no undo.
    std::optional<std::vector<SectionKind>> undo;
};

} // namespace vellaro::ArrangementEdit
