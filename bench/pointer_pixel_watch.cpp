/*
 * Takes a side-by-side square of the root window around a point over its own X connection, then
 * polls that square on a worker thread until its bytes differ or a deadline passes. start records
 * the reference picture and launches the thread. finish joins it and returns the time of the first
 * change. Both before_ and changeSize_ are written by the thread, so firstChangeSize is meaningful
 * only after finish, and start refuses while an earlier poll is unjoined.
 */
#include "pointer_pixel_watch.h"

#include "trigger_probe.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace std::chrono_literals;

PointerPixelWatch::PointerPixelWatch() {
    xcb_screen_t* screen = nullptr;
    c_ = connectToDisplay(screen);
    if (c_)
        root_ = screen->root;
}

PointerPixelWatch::~PointerPixelWatch() {
    // Joining first keeps the thread from using c_ after the disconnect.
    if (thread_.joinable())
        thread_.join();
    if (c_)
        xcb_disconnect(c_);
}

std::vector<std::uint8_t> PointerPixelWatch::square(int x, int y) {
    // With side 48 the request starts at (x - 24, y - 24); the ~0u plane mask asks for every
    // plane.
    auto* reply = xcb_get_image_reply(c_,
                                      xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_,
                                                    std::int16_t(x - side / 2),
                                                    std::int16_t(y - side / 2), side, side, ~0u),
                                      nullptr);
    if (!reply)
        return {};
    const auto* data = xcb_get_image_data(reply);
    std::vector<std::uint8_t> pixels(data, data + xcb_get_image_data_length(reply));
    // xcb replies are malloc'd and owned by the caller.
    std::free(reply);
    return pixels;
}

bool PointerPixelWatch::start(int x, int y, std::chrono::milliseconds timeout) {
    if (!c_ || thread_.joinable())
        return false;
    before_ = square(x, y);
    changed_.reset();
    changeSize_ = 0;
    // Without a reference picture there is nothing to compare, so no thread starts.
    if (before_.empty())
        return false;
    const auto deadline = Clock::now() + timeout;
    thread_ = std::thread([this, x, y, deadline] { poll(x, y, deadline); });
    return true;
}

void PointerPixelWatch::poll(int x, int y, Clock::time_point deadline) {
    // Each GetImage is a round trip to the server Vellaro draws through, so
    // the poll leaves it a short breath between requests.
    while (Clock::now() < deadline) {
        const std::vector<std::uint8_t> now = square(x, y);
        if (!now.empty() && now != before_) {
            changed_ = Clock::now();
            // Bytes are compared one by one, so a byte going from 200 to 203 gives 3.
            for (std::size_t i = 0; i < now.size() && i < before_.size(); ++i)
                changeSize_ = std::max(changeSize_, std::abs(int(now[i]) - int(before_[i])));
            return;
        }
        // If the deadline passes first, changed_ stays empty and finish returns nothing.
        std::this_thread::sleep_for(200us);
    }
}

std::optional<PointerPixelWatch::Clock::time_point> PointerPixelWatch::finish() {
    if (thread_.joinable())
        thread_.join();
    return changed_;
}
