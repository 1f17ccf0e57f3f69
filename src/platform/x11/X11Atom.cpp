/*
 * Interns X atoms by name through xcb. The single-name form waits for its reply straight away. The
 * list forms send every request before reading any reply, so the whole batch costs one round trip.
 */
#include "platform/x11/X11Atom.h"

#include "platform/x11/X11Reply.h"

namespace vellaro {

std::uint32_t X11Atom::intern(xcb_connection_t* connection, std::string_view name,
                              bool onlyIfExists) {
    if (!connection || xcb_connection_has_error(connection))
        return XCB_ATOM_NONE;
    const auto reply = x11Reply(
        xcb_intern_atom_reply, connection,
        xcb_intern_atom(connection, onlyIfExists ? 1 : 0, std::uint16_t(name.size()), name.data()));
    return reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
}

std::vector<std::uint32_t> X11Atom::intern(xcb_connection_t* connection,
                                           std::initializer_list<std::string_view> names) {
    return intern(connection, std::vector<std::string_view>(names));
}

std::vector<std::uint32_t> X11Atom::intern(xcb_connection_t* connection,
                                           const std::vector<std::string_view>& names) {
    // Each slot starts as XCB_ATOM_NONE, so a missing reply leaves 0 in that name's position while
    // the other positions still line up.
    std::vector<std::uint32_t> atoms(names.size(), XCB_ATOM_NONE);
    if (!connection || xcb_connection_has_error(connection))
        return atoms;
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(names.size());
    // Every request goes out before the first reply is awaited.
    for (const std::string_view name : names)
        cookies.push_back(xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.data()));
    for (std::size_t i = 0; i < cookies.size(); ++i)
        if (const auto reply = x11Reply(xcb_intern_atom_reply, connection, cookies[i]))
            atoms[i] = reply->atom;
    return atoms;
}

} // namespace vellaro
