#pragma once

#include <cstdint>

namespace vellaro {

// Server times are 32-bit milliseconds that wrap after about 49.7 days: a
// time counts as at or after another when it is less than half the clock's
// range ahead of it.
constexpr bool x11TimeIsAtOrAfter(std::uint32_t time, std::uint32_t since) {
    return std::uint32_t(time - since) < 0x80000000u;
}

} // namespace vellaro
