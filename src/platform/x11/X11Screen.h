#pragma once

struct xcb_connection_t;
struct xcb_screen_t;

namespace vellaro {

// The screens a connection's server announced at setup.
class X11Screen {
public:
    // Screen `number`, null when the server has no such screen.
    static xcb_screen_t* find(xcb_connection_t* connection, int number);
};

} // namespace vellaro
