/*
 * Declares the console's trigger adapter, which holds references to a hot key center, a mouse
 * trigger center and a trust check, and answers each ConsoleTriggers call by forwarding it.
 */
#pragma once

#include "windows/settings/model/ConsoleTriggers.h"

namespace vellaro {

class HotKeyCenter;
class MouseTriggerCenter;
class WindowAccessTrust;

// The console's recorders over the running hot key and mouse trigger.
class ConsoleTriggersService final : public ConsoleTriggers {
public:
    ConsoleTriggersService(HotKeyCenter& hotKey, MouseTriggerCenter& mouse,
                           WindowAccessTrust& trust);

    std::int32_t registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers) override;
    void suspendHotKey() override;
    void resumeHotKey() override;
    void suspendMouseTrigger() override;
    bool resumeMouseTrigger() override;
    bool isWindowAccessTrusted() override;
    bool hotKeyIsTaken(std::uint32_t keyCode, std::uint32_t modifiers) override;
    bool mouseTriggerIsTaken() override;

private:
    // Held by reference: all three must outlive this service.
    HotKeyCenter& hotKey_;
    MouseTriggerCenter& mouse_;
    WindowAccessTrust& trust_;
};

} // namespace vellaro
