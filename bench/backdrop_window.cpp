/*
 * Opens a plain white top-level window on its own X connection. It then blocks until the window
 * manager has made the window viewable or three seconds have passed, and waits a little longer for
 * the frame. The destructor destroys the window and disconnects, and shown() reports whether the
 * wait succeeded.
 */
#include "backdrop_window.h"

#include "trigger_probe.h"

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;

BackdropWindow::BackdropWindow(int x, int y, int width, int height) {
    xcb_screen_t* screen = nullptr;
    c_ = connectToDisplay(screen);
    // When the connection fails, c_ stays null and shown_ stays false, and the destructor then
    // does nothing.
    if (!c_)
        return;
    window_ = xcb_generate_id(c_);
    // These values must follow the bit order of the value mask: the background pixel comes before
    // the event mask.
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, std::int16_t(x),
                      std::int16_t(y), std::uint16_t(width), std::uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c_, window_);
    xcb_flush(c_);
    // Shown once the window manager has placed it and it is viewable; a
    // moment more for its frame to be drawn.
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (!shown_ && std::chrono::steady_clock::now() < deadline) {
        auto* attributes =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window_), nullptr);
        // The reply belongs to the caller and is freed with free. A null reply counts as not yet
        // shown.
        shown_ = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        std::this_thread::sleep_for(20ms);
    }
    if (shown_)
        std::this_thread::sleep_for(300ms);
}

BackdropWindow::~BackdropWindow() {
    if (!c_)
        return;
    xcb_destroy_window(c_, window_);
    xcb_disconnect(c_);
}
