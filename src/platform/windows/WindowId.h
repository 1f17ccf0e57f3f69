#pragma once

#include <cstdint>

namespace vellaro {

// An X client window id.
using WindowId = std::uint32_t;

} // namespace vellaro
