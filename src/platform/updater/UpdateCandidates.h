#pragma once

#include "platform/updater/AppcastItem.h"
#include "platform/updater/HostInfo.h"
#include "platform/updater/InstallLocation.h"

namespace vellaro {

// Which items of a feed this copy looks at, for installing and for the
// release notes alike: built for this system and processor, for every copy
// or on the channel this one follows, and packaged the way this copy is
// installed.
class UpdateCandidates {
public:
    static bool includes(const AppcastItem& item, const HostInfo& host,
                         const InstallLocation& install);
};

} // namespace vellaro
