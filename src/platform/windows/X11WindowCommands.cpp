/*
 * Sends EWMH and ICCCM requests about one window as 32-bit client messages to the root window,
 * where a window manager redirecting the root's substructure receives them. map() alone acts on
 * the window itself. Every request is flushed at once, so it does not wait for later traffic.
 */
#include "platform/windows/X11WindowCommands.h"

#include "platform/x11/X11SendEvent.h"

#include <xcb/xcb.h>

namespace vellaro {

namespace {
// Source indication 2 marks a request as coming from a pager-like tool, not from a normal
// application.
constexpr std::uint32_t sourcePager = 2;
constexpr std::uint32_t iconicState = 3;
constexpr std::uint32_t stateRemove = 0;
constexpr std::uint32_t northWestGravity = 1;
// Presence flags for x, y, width and height sit in bits 8 to 11 of the first word. With gravity 1
// and source 2 in bit 12 on, the word is 0x2f01.
constexpr std::uint32_t moveResizeXYWH = 0xf << 8;
constexpr std::uint32_t moveResizeSourceShift = 12;
} // namespace

X11WindowCommands::X11WindowCommands(xcb_connection_t* connection, std::uint32_t root,
                                     const X11Atoms& atoms)
    : connection_(connection), root_(root), atoms_(atoms) {}

void X11WindowCommands::sendToRoot(std::uint32_t window, std::uint32_t type,
                                   const std::array<std::uint32_t, 5>& data) const {
    // Zero-initialised, so data words the caller leaves out go out as 0.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    for (std::size_t i = 0; i < data.size(); ++i)
        message.data.data32[i] = data[i];
    // Both masks are the ones EWMH asks for, so a window manager selecting either of them on the
    // root receives the message.
    x11SendEvent(connection_, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 message);
    xcb_flush(connection_);
}

void X11WindowCommands::activate(std::uint32_t window) const {
    sendToRoot(window, atoms_[X11Atoms::NetActiveWindow], {sourcePager, XCB_CURRENT_TIME});
}

void X11WindowCommands::iconify(std::uint32_t window) const {
    // ICCCM's WM_CHANGE_STATE with IconicState asks for the window to be iconified; no timestamp
    // goes with it.
    sendToRoot(window, atoms_[X11Atoms::WmChangeState], {iconicState});
}

void X11WindowCommands::map(std::uint32_t window) const {
    xcb_map_window(connection_, window);
    xcb_flush(connection_);
}

void X11WindowCommands::close(std::uint32_t window) const {
    sendToRoot(window, atoms_[X11Atoms::NetCloseWindow], {sourcePager, XCB_CURRENT_TIME});
}

void X11WindowCommands::removeStates(std::uint32_t window, std::uint32_t first,
                                     std::uint32_t second) const {
    // Action 0 removes up to two _NET_WM_STATE atoms in one message; a second atom of 0 leaves
    // only the first.
    sendToRoot(window, atoms_[X11Atoms::NetWmState], {stateRemove, first, second, sourcePager});
}

void X11WindowCommands::moveResize(std::uint32_t window, QPoint frameOrigin,
                                   QSize clientSize) const {
    const std::uint32_t flags =
        northWestGravity | moveResizeXYWH | (sourcePager << moveResizeSourceShift);
    // The coordinates are signed on the wire: a frame left of or above the
    // root's origin is legal on multi-monitor layouts.
    sendToRoot(window, atoms_[X11Atoms::NetMoveResizeWindow],
               {flags, static_cast<std::uint32_t>(frameOrigin.x()),
                static_cast<std::uint32_t>(frameOrigin.y()),
                static_cast<std::uint32_t>(clientSize.width()),
                static_cast<std::uint32_t>(clientSize.height())});
}

} // namespace vellaro
