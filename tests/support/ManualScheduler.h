#pragma once

#include "platform/time/ManualScheduler.h"

namespace vellaro::test {

// The tests' scheduler: time moves only when a test advances it.
using vellaro::ManualScheduler;

} // namespace vellaro::test
