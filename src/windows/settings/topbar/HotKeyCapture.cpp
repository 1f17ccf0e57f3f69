/*
 * Turns one recorded key into an outcome in a fixed order: the modifier check, then a missing key
 * code, and only then the registerHotKey callback, so the callback never runs for a combination
 * that is refused anyway. refusal and needsModifierText supply the warning words.
 */
#include "windows/settings/topbar/HotKeyCapture.h"

#include "model/HotKeyText.h"
#include "platform/input/HotKeyGrabber.h"

namespace vellaro {

HotKeyCapture::Outcome HotKeyCapture::decide(std::optional<std::uint32_t> keyCode,
                                             std::uint32_t modifiers,
                                             const Register& registerHotKey) {
    // Checked before the key code, so a bare key with no code gets the modifier warning rather
    // than the invalid-key one.
    if (!HotKeyText::hasRequiredModifier(modifiers))
        return {false, needsModifierText()};
    if (!keyCode)
        return {false, refusal(HotKeyGrabber::statusInvalidKey)};
    const std::int32_t status = registerHotKey(*keyCode, modifiers);
    if (status == HotKeyGrabber::statusOk)
        return {true, QString()};
    return {false, refusal(status)};
}

QString HotKeyCapture::refusal(std::int32_t status) {
    switch (status) {
    case HotKeyGrabber::statusKeyTaken:
        return QStringLiteral("That shortcut is already used by another app");
    case HotKeyGrabber::statusInvalidKey:
        // Keys such as Menu or the keypad's 5 have no stored code.
        return QStringLiteral("That key can't be part of a shortcut; try a letter, a digit or an "
                              "F key");
    case HotKeyGrabber::statusNeedsModifier:
        return needsModifierText();
    // Any status not named above, known or not, gets this general wording.
    default:
        return QStringLiteral("Your desktop refused that shortcut; try another");
    }
}

QString HotKeyCapture::needsModifierText() {
    return QStringLiteral("Include Ctrl, Alt or Super so normal typing keeps working");
}

} // namespace vellaro
