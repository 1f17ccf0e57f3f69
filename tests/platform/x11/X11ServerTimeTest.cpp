#include "platform/x11/X11ServerTime.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

struct TimeCase {
    std::uint32_t time;
    std::uint32_t since;
    bool atOrAfter;
};

TEST(X11ServerTime, ComparesAcrossTheClocksWrap) {
    const TimeCase cases[] = {
        {1000, 1000, true},
        {1001, 1000, true},
        {999, 1000, false},
        // Taken just before the wrap, asked just after it.
        {5, 0xfffffff0u, true},
        {0xfffffff0u, 5, false},
        // Half the range ahead is as far as "after" reaches.
        {0x7fffffffu, 0, true},
        {0x80000000u, 0, false},
    };
    for (const TimeCase& c : cases)
        EXPECT_EQ(x11TimeIsAtOrAfter(c.time, c.since), c.atOrAfter)
            << c.time << " against " << c.since;
}

} // namespace
} // namespace vellaro
