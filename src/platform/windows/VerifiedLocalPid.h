#pragma once

#include <QByteArray>
#include <cstdint>

namespace vellaro {

// The local process that may speak for a window (its command line, its
// executable): the one the X server saw connect, when the window names this
// host and claims no other pid. 0 when that cannot be told: a client over
// ssh -X connects through the local ssh process and may claim any pid.
std::uint32_t verifiedLocalPid(std::uint32_t resourcePid, std::uint32_t claimedPid,
                               const QByteArray& clientMachine, const QByteArray& thisHost);

} // namespace vellaro
