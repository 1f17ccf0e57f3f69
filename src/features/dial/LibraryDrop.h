#pragma once

#include "model/SectionKind.h"

#include <QString>
#include <vector>

namespace vellaro::ArrangementEdit {

// What a section dropped from the library onto the dial does to its list.
struct LibraryDrop {
    std::vector<SectionKind> sections; // the new list, to show and save
    QString message;                   // the undo saves the list before the drop
};

} // namespace vellaro::ArrangementEdit
