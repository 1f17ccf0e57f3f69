#pragma once

#include "platform/files/PathLanes.h"

namespace vellaro {

// What tests read of the lanes: whether a lane's work has ended, so time is
// moved on only once the work meant to be quick has answered.
class PathLanesTestAccess {
public:
    static std::size_t running(PathLanes& lanes, const QString& path) {
        return lanes.runningOn(path);
    }
};

} // namespace vellaro
