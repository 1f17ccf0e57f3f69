/*
 * Adapts the hot key center, the mouse trigger center and the window-access trust to the
 * ConsoleTriggers interface. Each method forwards a single call and at most turns the answer into
 * a bool.
 */
#include "app/shell/ConsoleTriggersService.h"

#include "app/shell/HotKeyCenter.h"
#include "app/shell/MouseTriggerCenter.h"
#include "platform/windows/X11WindowAccessTrust.h"

namespace vellaro {

ConsoleTriggersService::ConsoleTriggersService(HotKeyCenter& hotKey, MouseTriggerCenter& mouse,
                                               WindowAccessTrust& trust)
    : hotKey_(hotKey), mouse_(mouse), trust_(trust) {}

std::int32_t ConsoleTriggersService::registerHotKey(std::uint32_t keyCode,
                                                    std::uint32_t modifiers) {
    return hotKey_.registerHotKey(keyCode, modifiers);
}

void ConsoleTriggersService::suspendHotKey() {
    hotKey_.suspend();
}

void ConsoleTriggersService::resumeHotKey() {
    hotKey_.resume();
}

void ConsoleTriggersService::suspendMouseTrigger() {
    mouse_.suspend();
}

bool ConsoleTriggersService::resumeMouseTrigger() {
    // True only for `buttonTaken`; any other grab result reads as false.
    return mouse_.resume() == ButtonGrabber::GrabResult::buttonTaken;
}

bool ConsoleTriggersService::isWindowAccessTrusted() {
    return trust_.isTrusted();
}

bool ConsoleTriggersService::hotKeyIsTaken(std::uint32_t keyCode, std::uint32_t modifiers) {
    // True only for `statusKeyTaken`; every other status gives false.
    return hotKey_.statusOf(keyCode, modifiers) == HotKeyGrabber::statusKeyTaken;
}

bool ConsoleTriggersService::mouseTriggerIsTaken() {
    return mouse_.isTaken();
}

} // namespace vellaro
