#pragma once

#include <xcb/xcb.h>

// A plain white top-level window of another client, managed by the window
// manager like any application's, for a menu to open over: what a person
// mostly has under the pointer, rather than the bare root.
class BackdropWindow {
public:
    // Maps the window over (x, y, width, height) and waits until it shows.
    BackdropWindow(int x, int y, int width, int height);
    ~BackdropWindow();
    BackdropWindow(const BackdropWindow&) = delete;
    BackdropWindow& operator=(const BackdropWindow&) = delete;

    bool shown() const { return shown_; }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = XCB_NONE;
    bool shown_ = false;
};
