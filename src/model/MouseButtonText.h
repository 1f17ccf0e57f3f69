#pragma once

#include <QString>

namespace vellaro {

// The name of a mouse trigger button, shared by the shell and the console.
class MouseButtonText {
public:
    // The stored Core Graphics number named with its X button number, as a
    // person sees it everywhere: "Forward button (9)" for 4, "Button 10" for
    // 5; empty for numbers no trigger can have.
    static QString buttonName(long long button);
};

} // namespace vellaro
