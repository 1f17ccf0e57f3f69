/*
 * Takes and gives back an active grab of the whole keyboard for the shortcut recorder on Qt's X
 * connection. While it is held, key events come to this client rather than to other clients or
 * their passive grabs. held_ records whether the grab succeeded, and release and the destructor
 * give it back only then. baseKeysym turns a recorded keycode into its unshifted keysym.
 */
#include "platform/input/XcbRecorderKeyboard.h"
#include "platform/x11/X11Reply.h"

#include "platform/input/Logging.h"
#include "platform/x11/X11Connection.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

namespace vellaro {

XcbRecorderKeyboard::XcbRecorderKeyboard() : connection_(X11Connection::qt().get()) {}

XcbRecorderKeyboard::~XcbRecorderKeyboard() {
    release();
}

bool XcbRecorderKeyboard::grab(std::uint32_t window) {
    // With no connection or window 0, nothing is asked of the server.
    if (!connection_ || window == 0)
        return false;
    // Owner events: keys keep going to our focused window, where Qt sees them.
    const X11Reply<xcb_grab_keyboard_reply_t> reply(
        xcb_grab_keyboard_reply(connection_,
                                xcb_grab_keyboard(connection_, 1, window, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr));
    // A missing reply counts as a failure and is logged with status -1.
    held_ = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    if (!held_)
        qCWarning(lcInput) << "The shortcut recorder could not take the keyboard (status"
                           << (reply ? reply->status : -1) << ")";
    return held_;
}

void XcbRecorderKeyboard::release() {
    if (!held_ || !connection_)
        return;
    held_ = false;
    // Flushed because no reply follows that would push the request out.
    xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
}

std::optional<std::uint32_t> XcbRecorderKeyboard::baseKeysym(std::uint32_t keycode) {
    // X keycodes fit in 8 bits, so larger values have no symbol.
    if (!connection_ || keycode > 255)
        return std::nullopt;
    // A fresh table each time: the mapping may have changed since the last key.
    const std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(connection_), &xcb_key_symbols_free);
    if (!symbols)
        return std::nullopt;
    // Column 0 is the first group's symbol with no modifier, whatever modifiers were down when the
    // key was pressed.
    const xcb_keysym_t keysym =
        xcb_key_symbols_get_keysym(symbols.get(), static_cast<xcb_keycode_t>(keycode), 0);
    if (keysym == XCB_NO_SYMBOL)
        return std::nullopt;
    return keysym;
}

} // namespace vellaro
