/*
 * Creates a black dock window as wide as the screen on its own X connection, marks it with the
 * dock window type, reserves its height at the top edge with both strut properties, names it and
 * maps it. The destructor destroys the window and waits for a round trip so the server has handled
 * the destroy before the connection closes.
 */
#include "support/XcbDockWindow.h"

#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Screen.h"

#include <array>
#include <cstdlib>
#include <stdexcept>

namespace vellaro::test {

XcbDockWindow::XcbDockWindow(int height) {
    connection_ = X11Connection::open();
    // Without a display the constructor throws, so no half-built object exists.
    if (!connection_.isValid())
        throw std::runtime_error("no X display");
    xcb_connection_t* c = connection_.get();
    const xcb_screen_t* screen = X11Screen::find(c, connection_.screenNumber());
    const auto atoms = connection_.atoms().atoms({"_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE",
                                                  "_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT"});
    const std::uint32_t width = screen->width_in_pixels;
    window_ = xcb_generate_id(c);
    const std::uint32_t background[] = {screen->black_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      background);

    // atoms[] follows the order of the names requested above.
    const std::uint32_t dock = atoms[0];
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, atoms[1], XCB_ATOM_ATOM, 32, 1, &dock);
    // left, right, top, bottom, then the start and end of each edge's span.
    const std::array<std::uint32_t, 12> strut = {
        0, 0, static_cast<std::uint32_t>(height), 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
    // With height 40 on a 1920-pixel screen, top is 40 and the top span runs from x 0 to 1919.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, atoms[2], XCB_ATOM_CARDINAL, 32,
                        static_cast<std::uint32_t>(strut.size()), strut.data());
    // The older _NET_WM_STRUT takes just the first four values: left, right, top, bottom.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, atoms[3], XCB_ATOM_CARDINAL, 32, 4,
                        strut.data());
    const char name[] = "Vellaro Test Dock";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof name - 1, name);
    xcb_map_window(c, window_);
    xcb_flush(c);
}

XcbDockWindow::~XcbDockWindow() {
    xcb_connection_t* c = connection_.get();
    xcb_destroy_window(c, window_);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace vellaro::test
