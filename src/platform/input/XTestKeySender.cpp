/*
 * Types a key into the focused window by faking key events through XTest on Qt's X connection, and
 * finds that window's WM_CLASS by walking up from the input focus. The constructor leaves
 * connection_ null when there is no display or no XTest. Every method then returns false, zero or
 * empty. sendKey reads the keyboard mapping on each call and lets go of any modifier keys still
 * down. It then presses the requested modifiers and the key, and releases them in reverse order.
 */
#include "platform/input/XTestKeySender.h"
#include "platform/x11/X11Reply.h"

#include "platform/input/Logging.h"
#include "platform/input/XcbKeyboardMapping.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Extensions.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace vellaro {

namespace {
constexpr int kModifierCount = 8;

bool isDown(const xcb_query_keymap_reply_t& keymap, std::uint8_t keycode) {
    // The keymap reply is a 256-bit vector with eight keycodes a byte, so keycode 38 is bit 6 of
    // byte 4.
    return keymap.keys[keycode / 8] & (1u << (keycode % 8));
}

// Toolkits give the focus to a child of the window that carries WM_CLASS.
constexpr int maximumAncestors = 8;
} // namespace

XTestKeySender::XTestKeySender() {
    const X11Connection qt = X11Connection::qt();
    if (!qt.get()) {
        qCWarning(lcInput) << "No X display: synthetic keys are unavailable";
        return;
    }
    if (!qt.extensions().has(X11Extensions::Name::xtest)) {
        qCWarning(lcInput) << "The X server has no XTest: synthetic keys are unavailable";
        return;
    }
    connection_ = qt.get();
    root_ = qt.root();
}

bool XTestKeySender::sendKey(std::uint32_t keysym, std::uint16_t xModifiers) {
    if (!connection_)
        return false;
    // The mapping is read afresh: a paste is rare and the layout may change.
    const XcbKeyboardMapping mapping(connection_);
    const std::vector<std::uint8_t> keycodes = mapping.keycodesFor(keysym);
    if (keycodes.empty()) {
        qCWarning(lcInput) << "No key of this keyboard gives keysym" << Qt::hex << keysym;
        return false;
    }
    std::vector<std::uint8_t> modifierKeys;
    // Each of the eight X modifier bits set in xModifiers needs a bound key, so 0x05 (Shift and
    // Control) looks up two. The first key bound to each modifier is the one pressed.
    for (int bit = 0; bit < kModifierCount; ++bit) {
        const auto modifier = static_cast<std::uint16_t>(1u << bit);
        if (!(xModifiers & modifier))
            continue;
        const std::vector<std::uint8_t> codes = mapping.modifierKeycodes(modifier);
        if (codes.empty()) {
            qCWarning(lcInput) << "No key is bound to modifier" << Qt::hex << modifier;
            return false;
        }
        modifierKeys.push_back(codes.front());
    }

    // A failed keymap query only skips releasing the held modifiers; the key is still sent.
    const X11Reply<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(connection_, xcb_query_keymap(connection_), nullptr));
    if (keymap) {
        for (const std::uint8_t held : mapping.allModifierKeycodes()) {
            if (isDown(*keymap, held))
                fake(XCB_KEY_RELEASE, held);
        }
    }
    for (const std::uint8_t modifier : modifierKeys)
        fake(XCB_KEY_PRESS, modifier);
    // Only the first keycode that gives the keysym is used.
    fake(XCB_KEY_PRESS, keycodes.front());
    fake(XCB_KEY_RELEASE, keycodes.front());
    // Modifiers are released in the reverse of their press order.
    for (auto it = modifierKeys.rbegin(); it != modifierKeys.rend(); ++it)
        fake(XCB_KEY_RELEASE, *it);
    xcb_flush(connection_);
    return true;
}

XTestKeySender::FocusedClient XTestKeySender::focusedClient() {
    if (!connection_)
        return {};
    const X11Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    xcb_window_t window = focus ? focus->focus : xcb_window_t(XCB_NONE);
    // At most eight windows are looked at, the focus and its ancestors, before giving up with
    // nothing.
    for (int i = 0; i < maximumAncestors; ++i) {
        // Reaching no focus, PointerRoot or the root window means no application window holds the
        // focus.
        if (window == XCB_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT || window == root_)
            return {};
        // Another client's window may go meanwhile: its error is dropped, not logged by Qt.
        const auto property = x11Reply(
            xcb_get_property_reply, connection_,
            xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256));
        if (property && property->format == 8 &&
            xcb_get_property_value_length(property.get()) > 0) {
            return {window, windowClassNames(QByteArray(
                                static_cast<const char*>(xcb_get_property_value(property.get())),
                                xcb_get_property_value_length(property.get())))};
        }
        const auto tree =
            x11Reply(xcb_query_tree_reply, connection_, xcb_query_tree(connection_, window));
        // A failed tree query, as for a window that has gone, sets XCB_NONE, which ends the walk
        // on the next pass.
        window = tree ? tree->parent : xcb_window_t(XCB_NONE);
    }
    return {};
}

// Each call walks the window tree again, so this and focusedWindowClass may disagree if the focus
// moves between them.
std::uint32_t XTestKeySender::focusedWindow() {
    return focusedClient().window;
}

QStringList XTestKeySender::focusedWindowClass() {
    return focusedClient().windowClass;
}

void XTestKeySender::fake(std::uint8_t type, std::uint8_t keycode) {
    // Each event is stamped with the current server time and sent on the root window, with no
    // pointer motion and the default device.
    xcb_test_fake_input(connection_, type, keycode, XCB_CURRENT_TIME, root_, 0, 0, 0);
}

} // namespace vellaro
