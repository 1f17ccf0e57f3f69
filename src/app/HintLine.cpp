/*
 * Builds the status menu's trigger hint from the mouse trigger button, the hot key and the key's
 * registration status; when the key was refused, text appends refusal's reason after the key's
 * name.
 */
#include "app/HintLine.h"

#include "app/HotKeyCenter.h"
#include "app/MouseTriggerCenter.h"
#include "model/HotKeyText.h"
#include "platform/input/HotKeyGrabber.h"

namespace vellaro {

// Any status other than the two named ones, including unlisted values, reads as the key being
// taken.
QString HintLine::refusal(std::int32_t status) {
    switch (status) {
    case HotKeyGrabber::statusInvalidKey:
        return QStringLiteral(" does not exist on this keyboard");
    case HotKeyCenter::statusNeedsModifier:
        return QStringLiteral(" is not usable: a hot key needs Ctrl, Alt or Super");
    default:
        return QStringLiteral(" is taken by another program");
    }
}

QString HintLine::text(int mouseTriggerButton, std::uint32_t hotKeyCode,
                       std::uint32_t hotKeyModifiers, std::int32_t hotKeyStatus) {
    const QString hotKey = HotKeyText::shortcutText(hotKeyCode, hotKeyModifiers);
    QString line = QStringLiteral("Open: ");
    // With button 3 and an accepted key the line is "Open: " + buttonName(3) + " or " + key;
    // buttons below 2, including -1, add no name, and a refused key changes the separator to " ·
    // ".
    if (hotKeyStatus == HotKeyCenter::statusOk) {
        if (mouseTriggerButton >= 2)
            line += MouseTriggerCenter::buttonName(mouseTriggerButton) + QStringLiteral(" or ");
        return line + hotKey;
    }
    if (mouseTriggerButton >= 2)
        line += MouseTriggerCenter::buttonName(mouseTriggerButton) + QStringLiteral(" · ");
    return line + hotKey + refusal(hotKeyStatus);
}

} // namespace vellaro
