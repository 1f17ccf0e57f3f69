#include "platform/windows/VerifiedLocalPid.h"

namespace vellaro {

std::uint32_t verifiedLocalPid(std::uint32_t resourcePid, std::uint32_t claimedPid,
                               const QByteArray& clientMachine, const QByteArray& thisHost) {
    if (resourcePid == 0 || thisHost.isEmpty() || clientMachine != thisHost)
        return 0;
    // The server names whoever connected: a proxy (ssh -X, socat) for the
    // clients behind it. Only the window's own claim tells them apart.
    if (claimedPid != resourcePid)
        return 0;
    return resourcePid;
}

} // namespace vellaro
