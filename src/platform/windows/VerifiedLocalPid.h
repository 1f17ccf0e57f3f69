#pragma once

#include <QByteArray>
#include <cstdint>

namespace vellaro {

// The local process that may speak for a window (its command line, its
// executable): the one the X server saw connect, when the window names this
// host and claims that same pid. 0 when that cannot be told: a client over
// ssh -X or another proxy connects through the local proxy process, and may
// claim any pid or none.
std::uint32_t verifiedLocalPid(std::uint32_t resourcePid, std::uint32_t claimedPid,
                               const QByteArray& clientMachine, const QByteArray& thisHost);

} // namespace vellaro
