#pragma once

#include <cstdint>

namespace vellaro {

// Active keyboard and pointer grabs on Qt's connection, with their status
// read: Qt's own grab calls report success even when another client holds
// the grab. Main thread.
class X11InputGrab {
public:
    static constexpr int noReply = -1;
    static constexpr int notAsked = -2;

    struct Outcome {
        bool taken = false;
        int keyboardStatus = notAsked; // an xcb_grab_status_t, or the above
        int pointerStatus = notAsked;
    };

    // Takes the keyboard and the pointer for `window`, asked together; when
    // either is refused, the other is given back. With `mapFirst` the window
    // is mapped and both are asked under a server grab, so a client
    // answering the map cannot come between; the server is let go before
    // the answers are waited for.
    // Without X (offscreen) nothing is asked and the outcome is taken.
    static Outcome take(std::uint32_t window, bool mapFirst);
    static void release();
    // Whether a grab taken here is held: taken and not released since.
    static bool held();
};

} // namespace vellaro
