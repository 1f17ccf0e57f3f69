#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct xcb_connection_t;

namespace vellaro {

// The atoms of one X connection, each interned once: a name asked again is
// answered here without a round trip. Names not yet known that are asked
// together go out in one batch. Atoms last as long as the server, so nothing
// here ever goes stale while the connection is open.
class X11AtomTable {
public:
    explicit X11AtomTable(xcb_connection_t* connection) : connection_(connection) {}
    X11AtomTable(const X11AtomTable&) = delete;
    X11AtomTable& operator=(const X11AtomTable&) = delete;

    // XCB_ATOM_NONE (0) when the connection failed.
    std::uint32_t atom(std::string_view name);
    // One atom per name, in the order given.
    std::vector<std::uint32_t> atoms(std::initializer_list<std::string_view> names);
    std::vector<std::uint32_t> atoms(const std::vector<std::string_view>& names);
    // The atom only when some client interned the name already; an unknown
    // name is not remembered, so a later ask sees it once someone interns it.
    std::uint32_t existing(std::string_view name);

private:
    xcb_connection_t* connection_;
    std::mutex mutex_;
    std::map<std::string, std::uint32_t, std::less<>> interned_;
};

} // namespace vellaro
