/*
 * Reads a snapshot of the keyboard mapping at construction: a key symbol table for keysym lookups
 * and the eight rows of the modifier map. From the modifier map it records each modifier's
 * keycodes, their sorted union, and the modifier bit of Num Lock, which lockVariants combines with
 * Lock. A new object is needed to see later mapping changes.
 */
#include "platform/input/XcbKeyboardMapping.h"
#include "platform/x11/X11Reply.h"

#include "platform/input/MacKeyCodes.h"

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace vellaro {

namespace {
constexpr int kModifierCount = 8;
}

XcbKeyboardMapping::XcbKeyboardMapping(xcb_connection_t* connection)
    : symbols_(xcb_key_symbols_alloc(connection)), modifierKeycodes_(kModifierCount) {
    const X11Reply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!reply)
        return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
    // The reply holds eight rows of this many keycodes, with 0 in unused slots. For example, with
    // 2 per modifier, row 4 is codes[8] and codes[9].
    const int perModifier = reply->keycodes_per_modifier;
    const std::vector<std::uint8_t> numLockCodes = keycodesFor(XK_Num_Lock);
    for (int modifier = 0; modifier < kModifierCount; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            if (code == 0)
                continue;
            modifierKeycodes_[modifier].push_back(code);
            allModifierKeycodes_.push_back(code);
            // The last row holding a Num Lock keycode gives the mask; for example, row 4 gives bit
            // 0x10.
            if (std::ranges::find(numLockCodes, code) != numLockCodes.end())
                numLockMask_ = static_cast<std::uint16_t>(1u << modifier);
        }
    }
    // Iterator forms: clang's fuzz build cannot take libstdc++ 12's ranges::unique.
    std::sort(allModifierKeycodes_.begin(), allModifierKeycodes_.end());
    // Sorted and de-duplicated because a keycode may sit in several rows.
    allModifierKeycodes_.erase(
        std::unique(allModifierKeycodes_.begin(), allModifierKeycodes_.end()),
        allModifierKeycodes_.end());
}

XcbKeyboardMapping::~XcbKeyboardMapping() {
    if (symbols_)
        xcb_key_symbols_free(symbols_);
}

std::vector<std::uint8_t> XcbKeyboardMapping::keycodesFor(std::uint32_t keysym) const {
    std::vector<std::uint8_t> result;
    if (!symbols_)
        return result;
    // The library returns a list ended by XCB_NO_SYMBOL that the caller frees, and it can list a
    // keycode more than once, hence the de-duplication below.
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keysym);
    if (!codes)
        return result;
    for (const xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code)
        result.push_back(*code);
    std::free(codes);
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

std::vector<std::uint8_t> XcbKeyboardMapping::modifierKeycodes(std::uint16_t modifierBit) const {
    for (int modifier = 0; modifier < kModifierCount; ++modifier) {
        // Only an exact single bit matches: 0x10 gives row 4, while 0 or a mix such as 0x14 gives
        // an empty list.
        if (modifierBit == (1u << modifier))
            return modifierKeycodes_[modifier];
    }
    return {};
}

std::vector<std::uint16_t> XcbKeyboardMapping::lockVariants() const {
    std::vector<std::uint16_t> variants{0, MacKeyCodes::xLockMask};
    // Num Lock is added only when found and not on the Lock bit itself, which gives either two or
    // four variants.
    if (numLockMask_ != 0 && numLockMask_ != MacKeyCodes::xLockMask) {
        variants.push_back(numLockMask_);
        variants.push_back(numLockMask_ | MacKeyCodes::xLockMask);
    }
    return variants;
}

} // namespace vellaro
