#pragma once

#include <QString>

#include <cstdint>

namespace vellaro {

// The status menu's second line, naming the triggers.
class HintLine {
public:
    // How the configured mouse button stands.
    enum class Button {
        works,  // held by the trigger
        taken,  // another program holds it
        unheld, // not held for another reason (no window access yet, none set)
    };

    // Offers only the triggers that work; a refused one is named with why
    // after them. `mouseTriggerButton` already validated (-1...31);
    // `hotKeyStatus` is the hot key's registration status.
    static QString text(int mouseTriggerButton, Button button, std::uint32_t hotKeyCode,
                        std::uint32_t hotKeyModifiers, std::int32_t hotKeyStatus);
    // Why a hot key was refused, to follow its name: " is taken by another
    // app" when another program holds it.
    static QString refusal(std::int32_t hotKeyStatus);
    // Why another program's trigger is refused, to follow its name.
    static QString taken();
    // In a session where no trigger can work.
    static QString unsupportedSession();
};

} // namespace vellaro
