/*
 * Implements hot keys as passive key grabs on the root window, with one grab for each keycode and
 * lock combination, and recognises them in a Qt native event filter. registerHotKey turns a Mac
 * key code and Carbon modifiers into a keysym and a modifier mask. It grabs every keycode that
 * yields that keysym under each lock variant and stores the result in hotKeys_. A matching press
 * adds an entry to held_, which swallows auto-repeats and pairs the press with one release, core
 * or XInput raw. Keyboard mapping changes queue a single regrab that brings each hot key's grabs
 * up to date.
 */
#include "platform/input/XcbHotKeyGrabber.h"
#include "platform/x11/X11Reply.h"

#include "platform/input/Logging.h"
#include "platform/input/MacKeyCodes.h"
#include "platform/input/XcbKeyboardMapping.h"
#include "platform/input/XcbRawKeyEvents.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Extensions.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <xcb/xcb.h>
// xkb.h names a field `explicit`.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
// The rename lasts only while the two headers are read, so the C++ keyword is back for the rest of
// the file.
#define explicit explicit_
#include <xcb/xinput.h>
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace vellaro {

namespace {

// The eight modifier bits of a key event's state (the rest are buttons and
// the XKB group).
constexpr std::uint16_t kModifierBits = 0x00FF;

template <typename T>
bool contains(const std::vector<T>& list, const T& value) {
    return std::ranges::find(list, value) != list.end();
}

} // namespace

// Without a connection every member keeps its default, so registerHotKey reports statusUnavailable
// and the destructor does nothing.
XcbHotKeyGrabber::XcbHotKeyGrabber() {
    const X11Connection qt = X11Connection::qt();
    connection_ = qt.get();
    if (!connection_) {
        qCWarning(lcInput) << "No X display: hot keys are unavailable";
        return;
    }
    root_ = qt.root();
    // Also records the XKB event code that nativeEventFilter watches for keyboard changes.
    enableDetectableAutoRepeat(qt.extensions());
    rawKeyEvents_ = std::make_unique<XcbRawKeyEvents>(qt);
    // Lock plus the modifier bit Num Lock sits on; both are stripped from key states before
    // matching. They are re-read on each registration and regrab, as Num Lock may move.
    ignoredModifiers_ = MacKeyCodes::xLockMask | XcbKeyboardMapping(connection_).numLockMask();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // Installed before any hot key exists, so mapping and XKB notices are always seen;
    // scheduleRegrab ignores them while hotKeys_ is empty.
    if (dispatcher)
        dispatcher->installNativeEventFilter(this);
}

XcbHotKeyGrabber::~XcbHotKeyGrabber() {
    if (!connection_)
        return;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->removeNativeEventFilter(this);
    // Each grab of each hot key is given back. The flush then sends the requests at once, since no
    // reply follows them.
    for (const HotKey& hotKey : hotKeys_) {
        for (const Grab& grab : hotKey.grabs)
            xcb_ungrab_key(connection_, grab.keycode, root_, grab.modifiers);
    }
    xcb_flush(connection_);
}

HotKeyGrabber::Registration XcbHotKeyGrabber::registerHotKey(std::uint32_t macKeyCode,
                                                             std::uint32_t carbonModifiers) {
    // Id 0 goes with every failure. Ids handed out start at 1, so 0 never names a hot key.
    if (!connection_)
        return {statusUnavailable, 0};
    const std::optional<std::uint32_t> keysym = MacKeyCodes::keysymForKeyCode(macKeyCode);
    if (!keysym) {
        qCWarning(lcInput) << "Mac key code" << macKeyCode << "has no X keysym";
        return {statusInvalidKey, 0};
    }
    // A fresh mapping for each registration, so the grabs match the keyboard as it is now.
    const XcbKeyboardMapping mapping(connection_);
    ignoredModifiers_ = MacKeyCodes::xLockMask | mapping.numLockMask();
    const std::uint16_t modifiers = MacKeyCodes::xModifiersForCarbon(carbonModifiers);
    // For example, a keysym on one keycode with Num Lock on its own modifier bit gives four grabs:
    // none, Lock, Num Lock, and both.
    const std::vector<Grab> grabs = grabsOf(mapping, *keysym, modifiers);
    if (grabs.empty()) {
        qCWarning(lcInput) << "No key of this keyboard gives keysym" << Qt::hex << *keysym;
        return {statusInvalidKey, 0};
    }
    // A failed grab leaves nothing behind: grab gives back what it took, and the hot key is not
    // stored.
    const std::int32_t status = grab(grabs);
    if (status != statusOk)
        return {status, 0};
    const HotKeyId id = nextId_++;
    hotKeys_.push_back({id, *keysym, modifiers, grabs});
    return {statusOk, id};
}

void XcbHotKeyGrabber::unregisterHotKey(HotKeyId id) {
    // An unknown id, or one already removed, is ignored.
    const auto it = std::ranges::find(hotKeys_, id, &HotKey::id);
    if (it == hotKeys_.end())
        return;
    // Moved out before the erase and ungrabbed only after it. This hot key's grabs then no longer
    // count as needed, while an identical grab of another hot key stays.
    const std::vector<Grab> grabs = std::move(it->grabs);
    hotKeys_.erase(it);
    // A key held for this hot key stops being tracked, so its release is reported nowhere and raw
    // watching may turn off.
    std::erase_if(held_, [id](const HeldKey& held) { return held.id == id; });
    watchRawReleases();
    ungrabUnneeded(grabs);
}

std::vector<XcbHotKeyGrabber::Grab> XcbHotKeyGrabber::grabsOf(const XcbKeyboardMapping& mapping,
                                                              std::uint32_t keysym,
                                                              std::uint16_t modifiers) {
    std::vector<Grab> grabs;
    // Every keycode producing the keysym is crossed with every lock variant. For example, two
    // keycodes and four variants give eight grabs, and a keysym on no key gives none.
    for (const std::uint8_t keycode : mapping.keycodesFor(keysym)) {
        for (const std::uint16_t locks : mapping.lockVariants())
            grabs.push_back({keycode, static_cast<std::uint16_t>(modifiers | locks)});
    }
    return grabs;
}

std::int32_t XcbHotKeyGrabber::grab(const std::vector<Grab>& grabs) {
    // A one-off round trip: the server's answer decides what the caller is told.
    std::vector<xcb_void_cookie_t> cookies;
    cookies.reserve(grabs.size());
    for (const Grab& grab : grabs) {
        cookies.push_back(xcb_grab_key_checked(connection_, 0, root_, grab.modifiers, grab.keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    std::int32_t status = statusOk;
    std::vector<Grab> taken;
    // An access error means another client holds that combination, and it wins over any other
    // error whatever order the errors come in. Other errors give statusUnavailable. An empty list
    // returns statusOk.
    for (std::size_t i = 0; i < grabs.size(); ++i) {
        const X11Reply<xcb_generic_error_t> error(xcb_request_check(connection_, cookies[i]));
        if (!error) {
            taken.push_back(grabs[i]);
        } else if (error->error_code == XCB_ACCESS) {
            status = statusKeyTaken;
        } else if (status == statusOk) {
            status = statusUnavailable;
        }
    }
    if (status != statusOk)
        ungrabUnneeded(taken);
    return status;
}

void XcbHotKeyGrabber::ungrabUnneeded(const std::vector<Grab>& grabs) {
    // A grab is kept while any stored hot key lists it, so callers must remove or update the owner
    // first.
    for (const Grab& grab : grabs) {
        const bool needed = std::ranges::any_of(
            hotKeys_, [&](const HotKey& hotKey) { return contains(hotKey.grabs, grab); });
        if (!needed)
            xcb_ungrab_key(connection_, grab.keycode, root_, grab.modifiers);
    }
    xcb_flush(connection_);
}

void XcbHotKeyGrabber::enableDetectableAutoRepeat(const X11Extensions& extensions) {
    if (!extensions.has(X11Extensions::Name::xkb)) {
        qCWarning(lcInput) << "The X server has no XKB: held hot keys may repeat";
        return;
    }
    // Stored before the version check, so keyboard change notices are still recognised when the
    // flag below cannot be set.
    xkbFirstEvent_ = extensions.firstEvent(X11Extensions::Name::xkb);
    const X11Reply<xcb_xkb_use_extension_reply_t> use(xcb_xkb_use_extension_reply(
        connection_, xcb_xkb_use_extension(connection_, 1, 0), nullptr));
    if (!use || !use->supported) {
        qCWarning(lcInput) << "XKB 1.0 unsupported: held hot keys may repeat";
        return;
    }
    const std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    const X11Reply<xcb_xkb_per_client_flags_reply_t> reply(xcb_xkb_per_client_flags_reply(
        connection_,
        xcb_xkb_per_client_flags(connection_, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0),
        nullptr));
    // Failure only warns. Each auto-repeat then arrives as a core release and a new press, which
    // reach the handlers as a release followed by a fresh press.
    if (!reply || !(reply->value & flag))
        qCWarning(lcInput) << "Detectable auto-repeat refused: held hot keys may repeat";
}

bool XcbHotKeyGrabber::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // Returning true consumes the event, so Qt never delivers it to a window; only hot key presses
    // and releases are consumed.
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & 0x7F;
    switch (type) {
    case XCB_KEY_PRESS: {
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        return handleKeyPress(key->detail, key->state, key->time);
    }
    case XCB_KEY_RELEASE: {
        const auto* key = reinterpret_cast<const xcb_key_release_event_t*>(event);
        return handleKeyRelease(key->detail, false, key->time);
    }
    // Keyboard and modifier mapping changes can move keysyms or Num Lock; pointer mapping changes
    // cannot.
    case XCB_MAPPING_NOTIFY: {
        const auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        if (mapping->request != XCB_MAPPING_POINTER)
            scheduleRegrab();
        return false;
    }
    default:
        break;
    }
    // All XKB events share this one event code. The zero check keeps errors, whose type is 0, from
    // matching when XKB is absent.
    if (xkbFirstEvent_ != 0 && type == xkbFirstEvent_) {
        // Byte 1 of every XKB event is its XKB type.
        const std::uint8_t xkbType = event->pad0;
        if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY)
            scheduleRegrab();
        return false;
    }
    // Raw releases are checked last: they arrive as generic events that none of the cases above
    // claim.
    if (rawKeyEvents_) {
        if (const std::optional<std::uint8_t> keycode = rawKeyEvents_->releasedKeycode(event)) {
            // Read from the original message, whose type XcbRawKeyEvents has already checked.
            const auto* raw = static_cast<const xcb_input_raw_key_release_event_t*>(message);
            return handleKeyRelease(*keycode, true, raw->time);
        }
    }
    return false;
}

bool XcbHotKeyGrabber::handleKeyPress(std::uint8_t keycode, std::uint16_t state,
                                      std::uint32_t time) {
    // While matching is paused, presses pass through to Qt untouched and start no held entry.
    if (isMatchingPaused())
        return false;
    const auto heldIt = std::ranges::find(held_, keycode, &HeldKey::keycode);
    // A press of a key already held is an auto-repeat unless its release was seen raw.
    if (heldIt != held_.end()) {
        if (!heldIt->releaseSeen)
            return true; // auto-repeat of the held key
        // Its core release went to another client; this is a new press.
        held_.erase(heldIt);
        watchRawReleases();
    }
    // For example, Control plus Num Lock, with Num Lock on Mod2, leaves only Control. A hot key
    // registered with Control then matches whether Num Lock is on or not, and the button bits
    // above the low byte are dropped too.
    const std::uint16_t modifiers = state & kModifierBits & ~ignoredModifiers_;
    // The first stored hot key with these modifiers and a grab on this keycode wins. The keycode
    // is compared without the grab's lock bits, which were already stripped above.
    for (const HotKey& hotKey : hotKeys_) {
        if (hotKey.modifiers != modifiers)
            continue;
        const bool matches = std::ranges::any_of(
            hotKey.grabs, [keycode](const Grab& grab) { return grab.keycode == keycode; });
        if (!matches)
            continue;
        const HotKeyId id = hotKey.id;
        // Recorded before notifying, so the release that follows finds it.
        held_.push_back({keycode, id, false});
        watchRawReleases();
        notifyPressed(id, time);
        return true;
    }
    return false;
}

bool XcbHotKeyGrabber::handleKeyRelease(std::uint8_t keycode, bool raw, std::uint32_t time) {
    // Releases of keys not pressed as hot keys are not ours and go on to Qt.
    const auto heldIt = std::ranges::find(held_, keycode, &HeldKey::keycode);
    if (heldIt == held_.end())
        return false;
    const HotKeyId id = heldIt->id;
    const bool alreadyReported = heldIt->releaseSeen;
    // The raw release and the core release describe the same key-up; whichever
    // comes first reports it. The core one may never come to us: once no grab
    // holds the keyboard it goes to the focused window.
    if (raw)
        heldIt->releaseSeen = true;
    else
        held_.erase(heldIt);
    // A raw release only marks the entry, which stays until the core release or the next press of
    // the key removes it. Watching stops once no held key awaits a release.
    watchRawReleases();
    // A core release after a raw one finds releaseSeen set and only removes the entry.
    if (!alreadyReported)
        notifyReleased(id, time);
    return true;
}

void XcbHotKeyGrabber::watchRawReleases() {
    if (rawKeyEvents_) {
        // Passes true while any held key still awaits its release; XcbRawKeyEvents skips repeated
        // requests for the same state.
        rawKeyEvents_->watch(
            std::ranges::any_of(held_, [](const HeldKey& held) { return !held.releaseSeen; }));
    }
}

void XcbHotKeyGrabber::scheduleRegrab() {
    // Several notices before the queued call runs lead to one regrab, and with no hot keys there
    // is nothing to follow.
    if (regrabPending_ || hotKeys_.empty())
        return;
    regrabPending_ = true;
    // Queued so the regrab runs from the event loop after this filter call returns.
    QMetaObject::invokeMethod(
        &context_, [this] { regrab(); }, Qt::QueuedConnection);
}

void XcbHotKeyGrabber::regrab() {
    // Cleared first, so a change noticed after this point queues another regrab.
    regrabPending_ = false;
    const XcbKeyboardMapping mapping(connection_);
    ignoredModifiers_ = MacKeyCodes::xLockMask | mapping.numLockMask();
    for (HotKey& hotKey : hotKeys_) {
        // A hot key whose computed grabs equal its current list, order included, is left alone.
        std::vector<Grab> wanted = grabsOf(mapping, hotKey.keysym, hotKey.modifiers);
        if (wanted == hotKey.grabs)
            continue;
        std::vector<Grab> added;
        std::ranges::copy_if(wanted, std::back_inserter(added),
                             [&](const Grab& grab) { return !contains(hotKey.grabs, grab); });
        // Only grabs not already held are requested; on failure grab gives back the ones it took.
        const std::int32_t status = grab(added);
        if (status != statusOk) {
            qCWarning(lcInput) << "Hot key could not be grabbed again after a keyboard change"
                               << "(status" << status << ")";
            // On failure the hot key keeps only its old grabs that are still wanted under the new
            // mapping. If its keysym moved to another key, the list can end up empty.
            std::erase_if(wanted, [&](const Grab& grab) { return !contains(hotKey.grabs, grab); });
        }
        std::vector<Grab> dropped;
        std::ranges::copy_if(hotKey.grabs, std::back_inserter(dropped),
                             [&](const Grab& grab) { return !contains(wanted, grab); });
        // Assigned before ungrabUnneeded so the dropped grabs no longer count as held by this hot
        // key.
        hotKey.grabs = std::move(wanted);
        ungrabUnneeded(dropped);
    }
}

} // namespace vellaro
