/*
 * Table-driven tests of verifiedLocalPid, called with the server's pid, the claimed pid, the
 * client's machine and the local host name "here". Only the case where both pids are the same
 * nonzero value and the machine equals the local name exactly expects that pid. Every other case
 * expects 0.
 */
#include "platform/windows/VerifiedLocalPid.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

struct PidCase {
    const char* name;
    std::uint32_t resourcePid;
    std::uint32_t claimedPid;
    const char* machine;
    std::uint32_t expected;
};

class VerifiedLocalPidTest : public ::testing::TestWithParam<PidCase> {};

TEST_P(VerifiedLocalPidTest, TrustsOnlyTheServersLocalClient) {
    const PidCase& c = GetParam();
    EXPECT_EQ(verifiedLocalPid(c.resourcePid, c.claimedPid, c.machine, "here"), c.expected)
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, VerifiedLocalPidTest,
    ::testing::Values(PidCase{"both agree on this host", 40, 40, "here", 40},
                      PidCase{"no pid claimed (a proxy such as ssh -X or socat)", 40, 0, "here", 0},
                      PidCase{"another pid claimed", 40, 41, "here", 0},
                      PidCase{"another host (ssh -X)", 40, 40, "there", 0},
                      PidCase{"another host claiming a local pid", 40, 41, "there", 0},
                      PidCase{"no host named", 40, 40, "", 0},
                      PidCase{"a host that only starts like ours", 40, 40, "here.example", 0},
                      PidCase{"the server does not know", 0, 40, "here", 0}));

// Two empty names are equal strings, yet 0 is expected, so an empty machine matches nothing, not
// even an empty local name.
TEST(VerifiedLocalPidTest, AnUnnamedHostMatchesNothing) {
    EXPECT_EQ(verifiedLocalPid(40, 40, "", ""), 0u);
}

} // namespace
} // namespace vellaro
