/*
 * Drives and watches the dial from outside as an ordinary X client. Free functions read the hot
 * key from the same settings file the program reads, and can seed a fresh session so that file
 * exists. TriggerProbe owns one connection that listens for map and unmap events on the root's
 * children. The usual order is findPanel, then watchPanel, then pressKeys and the wait calls.
 * panel_, damage_, damageEvent_ and lastMapped_ are the state those calls share.
 */
#include "trigger_probe.h"

#include "model/SettingsStore.h"
#include "platform/input/MacKeyCodes.h"
#include "platform/keptfiles/UserFolders.h"
#include "platform/session/Notifications.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Owns one reply that xcb allocated, releasing it with free when it leaves scope; it tests false
// when the request failed and xcb returned null.
template <class T>
struct Reply {
    T* p;
    explicit Reply(T* reply) : p(reply) {}
    ~Reply() { std::free(p); }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};
} // namespace

std::vector<xcb_keysym_t> configuredHotKey() {
    vellaro::Notifications hub;
    // Loading through SettingsStore parses the file the way the program does, so any defaults it
    // fills in for missing fields also reach the keysyms built here.
    const vellaro::SettingsStore store(vellaro::dataFolder(), hub);
    const vellaro::VellaroSettings& settings = store.settings();
    using vellaro::MacKeyCodes;
    const std::pair<std::uint32_t, xcb_keysym_t> modifiers[] = {
        {MacKeyCodes::controlKey, 0xffe3}, // Control_L
        {MacKeyCodes::optionKey, 0xffe9},  // Alt_L
        {MacKeyCodes::shiftKey, 0xffe1},   // Shift_L
        {MacKeyCodes::cmdKey, 0xffeb},     // Super_L
    };
    std::vector<xcb_keysym_t> keys;
    // Modifier keysyms are pushed in the table's order, Control, Alt, Shift, Super, whatever order
    // the bits have, and the key itself comes last.
    for (const auto& [mask, keysym] : modifiers) {
        if (settings.hotKeyModifiers & mask)
            keys.push_back(keysym);
    }
    // A key code with no keysym mapping falls back to keysym 0x20, so the list always ends in a
    // key and never holds only modifiers.
    keys.push_back(MacKeyCodes::keysymForKeyCode(settings.hotKeyCode).value_or(0x20));
    return keys;
}

bool configureSessionHotKey() {
    // A fresh home would open the setup assistant, which holds the dial back.
    const QString config = vellaro::configFolder();
    if (config.isEmpty() || !QDir().mkpath(config))
        return false;
    // The QSettings is a temporary, so the flag is written when it is destroyed at the end of this
    // statement.
    QSettings(QDir(config).filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("vellaroOnboardingCompleted"), true);
    const QString folder = vellaro::dataFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QFile file(QDir(folder).filePath(QStringLiteral("settings.json")));
    // An existing settings file is kept as it is and still counts as success, so a hot key already
    // chosen there is what configuredHotKey later reads.
    if (file.exists())
        return true;
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(R"({"version": 2, "hotKeyCode": 49, "hotKeyModifiers": 6144, )"
               R"("hotKeyDisplay": "\u2303\u2325Space"})");
    return true;
}

// A null display name makes xcb use $DISPLAY and report its default screen, whose index the loop
// steps the roots iterator through.
xcb_connection_t* connectToDisplay(xcb_screen_t*& screen) {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    // Even a failed connection is returned as an object that must be disconnected to be freed.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    screen = it.data;
    return c;
}

// Selecting substructure notify on the root is what delivers MapNotify and UnmapNotify for
// top-level windows to waitFor. Damage events arrive numbered from the extension's first_event.
// The version query must come before any other Damage request; its reply is only awaited and
// discarded.
TriggerProbe::TriggerProbe() {
    c_ = connectToDisplay(screen_);
    if (!c_)
        return;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, screen_->root, XCB_CW_EVENT_MASK, &mask);
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
    if (damage && damage->present) {
        damageEvent_ = damage->first_event;
        Reply version(
            xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
    }
    xcb_flush(c_);
}

TriggerProbe::~TriggerProbe() {
    if (c_)
        xcb_disconnect(c_);
}

// Rescans the root's direct children about every 20 ms until one has a WM_NAME exactly equal to
// the title. The do-while makes one full pass even with a zero timeout.
std::optional<xcb_window_t> TriggerProbe::findPanel(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    const QByteArray title("Vellaro Dial");
    do {
        Reply tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, screen_->root), nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.p);
            for (int i = 0; i < xcb_query_tree_children_length(tree.p); ++i) {
                // Asks for at most 64 32-bit units, so a name longer than 256 bytes comes back cut
                // short and never matches.
                Reply name(xcb_get_property_reply(
                    c_, xcb_get_property(c_, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 64),
                    nullptr));
                if (!name)
                    continue;
                const QByteArray value(static_cast<const char*>(xcb_get_property_value(name.p)),
                                       xcb_get_property_value_length(name.p));
                if (value == title)
                    return children[i];
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < deadline);
    return std::nullopt;
}

// panel_ is set even without Damage, so the map, unmap and viewable checks still work when this
// returns false.
bool TriggerProbe::watchPanel(xcb_window_t panel) {
    panel_ = panel;
    if (damageEvent_ == 0)
        return false;
    damage_ = xcb_generate_id(c_);
    // With the non-empty report level, the server sends one notify and then stays silent until
    // waitFor subtracts the damage.
    xcb_damage_create(c_, damage_, panel, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(c_);
    return true;
}

// Fetches the whole keyboard map on every call and returns the first keycode that has the keysym
// in any column, or 0 when none does. With min 8 and max 255, count is 248.
xcb_keycode_t TriggerProbe::keycodeFor(xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply map(xcb_get_keyboard_mapping_reply(
        c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, count), nullptr));
    if (!map)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.p);
    for (int k = 0; k < count; ++k) {
        for (int i = 0; i < map->keysyms_per_keycode; ++i) {
            if (syms[k * map->keysyms_per_keycode + i] == keysym)
                return static_cast<xcb_keycode_t>(setup->min_keycode + k);
        }
    }
    return 0;
}

void TriggerProbe::pressKeys(const std::vector<xcb_keysym_t>& keysyms) {
    for (xcb_keysym_t sym : keysyms)
        xcb_test_fake_input(c_, XCB_KEY_PRESS, keycodeFor(sym), XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
    xcb_flush(c_);
}

// Releases in reverse order, so for {Control_L, Alt_L, key} the key goes up first and Control
// last, as a person's hand would.
void TriggerProbe::releaseKeys(const std::vector<xcb_keysym_t>& keysyms) {
    for (auto it = keysyms.rbegin(); it != keysyms.rend(); ++it)
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, keycodeFor(*it), XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
    xcb_flush(c_);
}

void TriggerProbe::tap(xcb_keysym_t keysym) {
    pressKeys({keysym});
    releaseKeys({keysym});
}

// Passing the root as the window makes x and y absolute root coordinates.
void TriggerProbe::movePointer(int x, int y) {
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root, x, y, 0);
    xcb_flush(c_);
}

// Reads queued events first, then sleeps in poll for the rest of the time. The returned time is
// when this process dequeued the event. Events that do not match are freed and lost, so a later
// wait cannot see them.
std::optional<TriggerProbe::Clock::time_point>
TriggerProbe::waitFor(Wanted wanted, std::chrono::milliseconds timeout, xcb_window_t window) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            const auto now = Clock::now();
            // Masking with 0x7f clears the bit that marks events sent by other clients.
            const uint8_t type = event->response_type & 0x7f;
            bool hit = false;
            if (wanted == Wanted::map && type == XCB_MAP_NOTIFY)
                hit = reinterpret_cast<xcb_map_notify_event_t*>(event)->window == window;
            else if (wanted == Wanted::otherMap && type == XCB_MAP_NOTIFY) {
                const xcb_window_t mapped =
                    reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                hit = mapped != panel_;
                if (hit)
                    lastMapped_ = mapped;
            } else if (wanted == Wanted::unmap && type == XCB_UNMAP_NOTIFY)
                hit = reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == window;
            else if (damageEvent_ && type == damageEvent_ + XCB_DAMAGE_NOTIFY) {
                // Acknowledge so the next paint reports again.
                xcb_damage_subtract(c_, damage_, XCB_NONE, XCB_NONE);
                xcb_flush(c_);
                hit = wanted == Wanted::damage;
            }
            std::free(event);
            if (hit)
                return now;
        }
        // Truncation to milliseconds can leave up to a millisecond unused; a remaining time of
        // zero or less ends the wait.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left.count()));
    }
}

std::optional<TriggerProbe::Clock::time_point>
TriggerProbe::waitMapped(std::chrono::milliseconds t) {
    return waitFor(Wanted::map, t, panel_);
}
std::optional<TriggerProbe::Clock::time_point>
TriggerProbe::waitPainted(std::chrono::milliseconds t) {
    return waitFor(Wanted::damage, t, panel_);
}
std::optional<TriggerProbe::Clock::time_point>
TriggerProbe::waitUnmapped(std::chrono::milliseconds t) {
    return waitFor(Wanted::unmap, t, panel_);
}
std::optional<TriggerProbe::Clock::time_point>
TriggerProbe::waitOtherMapped(std::chrono::milliseconds t) {
    // In the otherMap branch only panel_ is compared, so any top-level window other than the panel
    // counts.
    return waitFor(Wanted::otherMap, t, panel_);
}
std::optional<TriggerProbe::Clock::time_point>
TriggerProbe::waitWindowUnmapped(xcb_window_t window, std::chrono::milliseconds t) {
    return waitFor(Wanted::unmap, t, window);
}

// A window is viewable only when it and all its ancestors are mapped; a failed reply counts as not
// viewable.
bool TriggerProbe::panelViewable() {
    Reply attrs(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, panel_), nullptr));
    return attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Accepts only depth 24 with four bytes per pixel; 1920×1080 needs at least 8,294,400 bytes.
// copy() is needed because the wrapped buffer is freed when the reply leaves scope.
QImage TriggerProbe::grabScreen() {
    const int w = screen_->width_in_pixels;
    const int h = screen_->height_in_pixels;
    Reply image(xcb_get_image_reply(
        c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, 0, 0, w, h, ~0u), nullptr));
    if (!image || image->depth != 24 || xcb_get_image_data_length(image.p) < w * h * 4)
        return {};
    QImage result(xcb_get_image_data(image.p), w, h, w * 4, QImage::Format_RGB32);
    return result.copy();
}
