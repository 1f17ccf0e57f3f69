#include "platform/windows/VerifiedLocalPid.h"

namespace vellaro {

std::uint32_t verifiedLocalPid(std::uint32_t resourcePid, std::uint32_t claimedPid,
                               const QByteArray& clientMachine, const QByteArray& thisHost) {
    if (resourcePid == 0 || thisHost.isEmpty() || clientMachine != thisHost)
        return 0;
    // Old X toolkits set no _NET_WM_PID; the server's word then stands alone.
    if (claimedPid != 0 && claimedPid != resourcePid)
        return 0;
    return resourcePid;
}

} // namespace vellaro
