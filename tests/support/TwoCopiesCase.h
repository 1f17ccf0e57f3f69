#pragma once

#include <QStringList>

#include <vector>

namespace vellaro::test {

// A row of a table of two copies of the program editing one store in turn:
// each step names the copy (0 or 1) and its edit, and `saved` is what the
// file must hold afterwards.
template <class Edit>
struct TwoCopiesCase {
    struct Step {
        int copy;
        Edit edit;
    };
    const char* name;
    std::vector<Step> steps;
    QStringList saved;
};

} // namespace vellaro::test
