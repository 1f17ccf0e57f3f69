/*
 * An item counts only when this install can update itself, the host runs and follows the item, and
 * the item's type equals the install's package type.
 */
#include "platform/updater/UpdateCandidates.h"

namespace vellaro {

bool UpdateCandidates::includes(const AppcastItem& item, const HostInfo& host,
                                const InstallLocation& install) {
    return install.canUpdate() && host.runs(item) && host.follows(item) &&
           item.type == install.packageType();
}

} // namespace vellaro
