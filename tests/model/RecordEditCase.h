#pragma once

#include "model/VellaroSettings.h"

#include <functional>
#include <gtest/gtest.h>

namespace vellaro::test {

// One row of an editing-rule table: the record before, the edit, and what the
// edit must change on that record (nothing else may change).
struct RecordEditCase {
    const char* name;
    std::function<void(VellaroSettings&)> before;
    std::function<VellaroSettings(VellaroSettings)> edit;
    std::function<void(VellaroSettings&)> after; // applied to `before`'s record
};

template <std::size_t N>
void expectEdits(const RecordEditCase (&cases)[N]) {
    for (const RecordEditCase& c : cases) {
        SCOPED_TRACE(c.name);
        VellaroSettings before;
        if (c.before)
            c.before(before);
        VellaroSettings expected = before;
        if (c.after)
            c.after(expected);
        EXPECT_EQ(c.edit(before), expected);
    }
}

} // namespace vellaro::test
