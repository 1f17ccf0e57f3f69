/*
 * Walks the setup's screen list to the requested index, returning null for a missing or broken
 * connection, a negative number, or an index past the last screen.
 */
#include "platform/x11/X11Screen.h"

#include <xcb/xcb.h>

namespace vellaro {

xcb_screen_t* X11Screen::find(xcb_connection_t* connection, int number) {
    if (!connection || xcb_connection_has_error(connection) || number < 0)
        return nullptr;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < number && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data : nullptr;
}

} // namespace vellaro
