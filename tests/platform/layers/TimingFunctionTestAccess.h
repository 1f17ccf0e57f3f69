#pragma once

// The symmetric curve, which no animation of the program uses but tests
// sample; the timing function names this its friend.

#include "platform/layers/TimingFunction.h"

namespace vellaro {

struct TimingFunctionTestAccess {
    static TimingFunction easeInEaseOut() { return TimingFunction::easeInEaseOut(); }
};

} // namespace vellaro
