/*
 * Drives the X server as a second client for tests. It opens its own connection, fakes key, button
 * and pointer input through XTest, and takes and probes grabs on the root window. It also makes
 * small override-redirect windows and edits the keyboard mapping and XKB key repeat. Most requests
 * are followed by sync() or a checked round trip, so when a call returns the server has handled it
 * and the code under test can see the effect. Keymap rows and repeat settings changed here are
 * saved first and written back by the destructor.
 */
#include "support/XcbTestClient.h"

#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Properties.h"
#include "platform/x11/X11Screen.h"
#include "support/WaitUntil.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>
// xkb.h names a field `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace vellaro::test {

namespace {

// Owns a reply or error that xcb allocated with malloc; std::free releases it when the pointer
// leaves scope, and a null pointer (no reply, or no error) is held without calling the deleter.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* value) {
    return Reply<T>(value, &std::free);
}

struct RepeatControls {
    std::uint16_t delay;
    std::uint16_t interval;
};

// Reads the core keyboard's XKB controls in one round trip; an empty result means the server sent
// no reply, and the caller then records nothing to restore.
std::optional<RepeatControls> repeatControls(xcb_connection_t* c) {
    auto controls = reply(
        xcb_xkb_get_controls_reply(c, xcb_xkb_get_controls(c, XCB_XKB_ID_USE_CORE_KBD), nullptr));
    if (!controls)
        return std::nullopt;
    return RepeatControls{controls->repeatDelay, controls->repeatInterval};
}

// Turns on the RepeatKeys control and sets its delay and interval on the core keyboard, with the
// other fields of the request passed as zero; the 32-byte per-key repeat array is sent all zeros
// because the request carries one.
void applyRepeat(xcb_connection_t* c, RepeatControls repeat) {
    const std::array<std::uint8_t, 32> perKeyRepeat{};
    const std::uint32_t repeatKeys = XCB_XKB_BOOL_CTRL_REPEAT_KEYS;
    xcb_xkb_set_controls(c, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, repeatKeys,
                         repeatKeys, repeatKeys | XCB_XKB_CONTROL_CONTROLS_ENABLED, repeat.delay,
                         repeat.interval, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, perKeyRepeat.data());
}

} // namespace

// Throws when no display is reachable, so a test without X fails at construction rather than later
// on a null connection.
XcbTestClient::XcbTestClient() {
    x11_ = X11Connection::open();
    if (!x11_.isValid())
        throw std::runtime_error("no X display");
    connection_ = x11_.get();
    root_ = x11_.root();
    // Announces XKB 1.0 and waits for the reply; XKB requests such as those of setKeyRepeat are
    // accepted only after this, and the reply itself is discarded.
    reply(xcb_xkb_use_extension_reply(connection_, xcb_xkb_use_extension(connection_, 1, 0),
                                      nullptr));
}

// Puts back each saved keymap row and the repeat settings first seen, then syncs so the server has
// them before the connection closes.
XcbTestClient::~XcbTestClient() {
    for (const auto& [code, keysyms] : savedMappings_) {
        xcb_change_keyboard_mapping(connection_, 1, code, static_cast<std::uint8_t>(keysyms.size()),
                                    keysyms.data());
    }
    if (savedRepeat_)
        applyRepeat(connection_, {savedRepeat_->first, savedRepeat_->second});
    sync();
}

void XcbTestClient::sync() {
    // GetInputFocus is answered only after every earlier request on this connection, since the
    // server handles them in order; the reply content is unused and freed.
    reply(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

std::uint8_t XcbTestClient::keycodeFor(std::uint32_t keysym) {
    // Builds a fresh keysym table on each call, so mapping changes made by setKeysym are seen, and
    // uses only the first keycode found. 0 means no key produces the keysym; that is reported as a
    // test failure, yet 0 is still returned.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    const std::uint8_t code = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    EXPECT_NE(code, 0) << "no key gives keysym " << std::hex << keysym;
    return code;
}

void XcbTestClient::key(std::uint32_t keysym, bool press) {
    keycode(keycodeFor(keysym), press);
}

void XcbTestClient::keycode(std::uint8_t code, bool press) {
    // XTest injects the event as if from the real keyboard, so it reaches whichever client has the
    // focus or a grab, not only this one.
    xcb_test_fake_input(connection_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code,
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void XcbTestClient::button(int xButton, bool press) {
    xcb_test_fake_input(connection_, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE,
                        static_cast<std::uint8_t>(xButton), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

// The root window is passed as the target, so x and y are absolute root coordinates.
void XcbTestClient::movePointer(int x, int y) {
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    sync();
}

void XcbTestClient::setKeyRepeat(int delayMs, int intervalMs) {
    // Only the first call records the server's settings, so after several calls the destructor
    // still restores the values from before the test; if reading fails nothing is recorded and
    // nothing is restored.
    if (!savedRepeat_) {
        if (const auto current = repeatControls(connection_))
            savedRepeat_.emplace(current->delay, current->interval);
    }
    applyRepeat(connection_,
                {static_cast<std::uint16_t>(delayMs), static_cast<std::uint16_t>(intervalMs)});
    sync();
}

bool XcbTestClient::grabKey(std::uint8_t code, std::uint16_t modifiers) {
    // The checked request plus xcb_request_check makes a round trip and returns the error,
    // BadAccess when another client already holds the same key and modifiers on the root; Reply
    // frees the error.
    auto error = reply(xcb_request_check(
        connection_, xcb_grab_key_checked(connection_, 0, root_, modifiers, code,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    return !error;
}

bool XcbTestClient::grabButton(int xButton, std::uint16_t modifiers) {
    auto error = reply(xcb_request_check(
        connection_,
        xcb_grab_button_checked(connection_, 0, root_, XCB_EVENT_MASK_BUTTON_PRESS,
                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                                static_cast<std::uint8_t>(xButton), modifiers)));
    return !error;
}

bool XcbTestClient::isKeyGrabbedElsewhere(std::uint8_t code, std::uint16_t modifiers) {
    // A failed grab means the combination is taken; a successful one is released at once and
    // synced, so the probe leaves the server as it found it.
    if (!grabKey(code, modifiers))
        return true;
    xcb_ungrab_key(connection_, code, root_, modifiers);
    sync();
    return false;
}

bool XcbTestClient::isKeyboardGrabbedElsewhere() {
    // Tries an active keyboard grab on the root; success proves no other client holds it, and the
    // grab is dropped before returning.
    auto grab =
        reply(xcb_grab_keyboard_reply(connection_,
                                      xcb_grab_keyboard(connection_, 0, root_, XCB_CURRENT_TIME,
                                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                      nullptr));
    if (grab && grab->status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
        sync();
        return false;
    }
    // Only AlreadyGrabbed counts as another client's grab; no reply, or a status such as Frozen or
    // NotViewable, gives false.
    return grab && grab->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

bool XcbTestClient::getsBothGrabsWithin(int boundMs) {
    // Polls both probes until both succeed or boundMs passes; each probe releases what it took, so
    // a success leaves no grab held.
    return waitUntil(
        [this] { return !isKeyboardGrabbedElsewhere() && !isPointerGrabbedElsewhere(); }, boundMs);
}

bool XcbTestClient::isPointerGrabbedElsewhere() {
    // The same probe as for the keyboard, with an empty event mask, no confine window and no
    // cursor, so the brief grab does not change the cursor.
    auto grab = reply(xcb_grab_pointer_reply(
        connection_,
        xcb_grab_pointer(connection_, 0, root_, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    if (grab && grab->status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
        sync();
        return false;
    }
    return grab && grab->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

xcb_window_t XcbTestClient::createButtonWindow(int x, int y, int width, int height) {
    return createWindow(x, y, width, height,
                        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE);
}

bool XcbTestClient::rewriteRootProperty(std::string_view name) {
    // Reads the property with any type, so its stored type can be written back unchanged; an empty
    // list of 32-bit items (property unset or holding nothing) ends here without a write.
    const std::uint32_t property = x11_.atoms().atom(name);
    const auto reply =
        propertyReply(connection_, askProperty(connection_, root_, property, XCB_ATOM_ANY));
    const std::vector<std::uint32_t> value = propertyCardinals(reply);
    if (value.empty())
        return false;
    // ChangeProperty in replace mode makes the server send PropertyNotify to listeners even though
    // type, format and items are the same as before.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, property, reply->type, 32,
                        std::uint32_t(value.size()), value.data());
    sync();
    return true;
}

void XcbTestClient::focusOwnWindow() {
    // An 8x8 window at the origin with no event mask, needed only as a focus target; PointerRoot
    // is where the focus reverts if the window becomes unviewable.
    const xcb_window_t window = createWindow(0, 0, 8, 8, 0);
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    sync();
}

xcb_window_t XcbTestClient::createWindow(int x, int y, int width, int height,
                                         std::uint32_t eventMask) {
    // Values follow the bit order of the mask: background pixel, then override-redirect set to 1
    // so no window manager reparents or places the window, then the event mask.
    const xcb_window_t window = xcb_generate_id(connection_);
    const xcb_screen_t* screen = X11Screen::find(connection_, x11_.screenNumber());
    const std::uint32_t values[] = {screen->white_pixel, 1, eventMask};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_,
                      static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(connection_, window);
    // Raised above its siblings after mapping, so pointer input over its area lands on it and not
    // on another program's window.
    const std::uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, above);
    sync();
    return window;
}

std::vector<int> XcbTestClient::takeButtonEvents() {
    // Syncs first so events caused by earlier requests have arrived before the queue is drained;
    // every queued event is consumed, and those of other types are dropped.
    sync();
    std::vector<int> buttons;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit marks events another client sent with SendEvent; masking it off lets those
        // count too.
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE)
            buttons.push_back(reinterpret_cast<xcb_button_press_event_t*>(event)->detail);
        std::free(event);
    }
    return buttons;
}

std::optional<std::uint8_t> XcbTestClient::unusedKeycode() {
    // Fetches the whole keymap in one request; the keysyms come as count rows of
    // keysyms_per_keycode each, with row i for keycode first + i.
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    auto mapping = reply(xcb_get_keyboard_mapping_reply(
        connection_,
        xcb_get_keyboard_mapping(connection_, static_cast<xcb_keycode_t>(first),
                                 static_cast<std::uint8_t>(count)),
        nullptr));
    if (!mapping)
        return std::nullopt;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    // Scans from the highest keycode down and returns the first whose columns are all NoSymbol;
    // for keycodes 8 to 255, count is 248 and the scan starts at i = 247, keycode 255.
    for (int i = count - 1; i >= 0; --i) {
        bool empty = true;
        for (int j = 0; j < perCode; ++j)
            empty = empty && keysyms[i * perCode + j] == XCB_NO_SYMBOL;
        if (empty)
            return static_cast<std::uint8_t>(first + i);
    }
    return std::nullopt;
}

void XcbTestClient::setKeysym(std::uint8_t code, std::uint32_t keysym) {
    // ASSERT_TRUE returns from this function on failure, so nothing is saved or changed when the
    // row cannot be read.
    auto mapping = reply(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, code, 1), nullptr));
    ASSERT_TRUE(mapping);
    const xcb_keysym_t* current = xcb_get_keyboard_mapping_keysyms(mapping.get());
    // The whole old row is saved before the change. The new row keeps the same width with every
    // column NoSymbol except the first, so the keysym replaces every level of the key.
    std::vector<std::uint32_t> saved(current, current + mapping->keysyms_per_keycode);
    std::vector<std::uint32_t> changed(saved.size(), XCB_NO_SYMBOL);
    changed[0] = keysym;
    savedMappings_.emplace_back(code, std::move(saved));
    xcb_change_keyboard_mapping(connection_, 1, code, static_cast<std::uint8_t>(changed.size()),
                                changed.data());
    sync();
}

} // namespace vellaro::test
