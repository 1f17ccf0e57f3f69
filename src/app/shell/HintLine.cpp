/*
 * Builds the status menu's hint line from the mouse trigger's and hot key's states. Triggers that
 * work are joined after "Open:" with "or", each refused one is written as its name plus a reason
 * phrase, and the groups are joined with a middle dot. The reason phrases are also used by
 * HotKeyCenter's log lines.
 */
#include "app/shell/HintLine.h"

#include "app/shell/HotKeyCenter.h"
#include "app/shell/MouseTriggerCenter.h"
#include "model/HotKeyText.h"
#include "platform/input/HotKeyGrabber.h"

#include <QStringList>

namespace vellaro {

// Each reason starts with a space so it can follow a shortcut or button name directly.
QString HintLine::refusal(std::int32_t status) {
    switch (status) {
    case HotKeyGrabber::statusInvalidKey:
        return QStringLiteral(" does not exist on this keyboard");
    case HotKeyCenter::statusNeedsModifier:
        return QStringLiteral(" is not usable: a hot key needs Ctrl, Alt or Super");
    case HotKeyGrabber::statusKeyTaken:
        // The same phrase as a taken mouse button, so both triggers read alike.
        return taken();
    default:
        // No X connection (Qt on another platform), or a refusal other than
        // another client's grab: nothing says another program holds it.
        return QStringLiteral(" could not be grabbed on this display");
    }
}

QString HintLine::taken() {
    return QStringLiteral(" is taken by another app");
}

QString HintLine::unsupportedSession() {
    return QStringLiteral("No trigger works in a Wayland session");
}

QString HintLine::text(int mouseTriggerButton, Button button, std::uint32_t hotKeyCode,
                       std::uint32_t hotKeyModifiers, std::int32_t hotKeyStatus) {
    QStringList working;
    QStringList refused;
    const QString buttonName = MouseTriggerCenter::buttonName(mouseTriggerButton);
    // Buttons below 2 never appear, working or refused. For example, button 3 working with an
    // accepted hot key gives "Open: <button> or <hot key>".
    if (mouseTriggerButton >= 2 && button == Button::works)
        working << buttonName;
    const QString hotKey = HotKeyText::shortcutText(hotKeyCode, hotKeyModifiers);
    // Any status other than statusOk counts as refused, including statuses this file has no case
    // for.
    if (hotKeyStatus == HotKeyCenter::statusOk)
        working << hotKey;
    else
        refused << hotKey + refusal(hotKeyStatus);
    // An unheld button is left out entirely; only a taken one is named with its reason.
    if (mouseTriggerButton >= 2 && button == Button::taken)
        refused << buttonName + taken();
    // With nothing working, the line is only the refusals. For example, a taken hot key and no
    // button gives "<hot key> is taken by another app".
    if (!working.isEmpty())
        refused.prepend(QStringLiteral("Open: ") + working.join(QStringLiteral(" or ")));
    return refused.join(QStringLiteral(" · "));
}

} // namespace vellaro
