#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

struct xcb_connection_t;

namespace vellaro {

// Atoms interned by name; several at once go out in one batch before any
// reply is awaited.
class X11Atom {
public:
    // XCB_ATOM_NONE (0) when the connection failed, or when `onlyIfExists`
    // and nobody interned the name yet.
    static std::uint32_t intern(xcb_connection_t* connection, std::string_view name,
                                bool onlyIfExists = false);
    // One atom per name, in the order given.
    static std::vector<std::uint32_t> intern(xcb_connection_t* connection,
                                             std::initializer_list<std::string_view> names);
    static std::vector<std::uint32_t> intern(xcb_connection_t* connection,
                                             const std::vector<std::string_view>& names);
};

} // namespace vellaro
