/*
 * Reads a rectangle of the root window with a ZPixmap GetImage and wraps it as an RGB32 QImage.
 * The rectangle is first clipped to the screen. The reply is freed on return, so the image data is
 * copied before that.
 */
#include "support/ScreenPixels.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Reply.h"
#include "platform/x11/X11Screen.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace vellaro::test {

QImage screenPixels(const X11Connection& x11, QRect onScreen) {
    xcb_connection_t* connection = x11.get();
    const xcb_screen_t* screen = X11Screen::find(connection, x11.screenNumber());
    if (!screen)
        return {};
    // Example: 200x100 at 1400,0 on a 1440-wide screen becomes 40x100.
    onScreen &= QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    if (onScreen.isEmpty())
        return {};
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                          static_cast<std::int16_t>(onScreen.x()),
                                          static_cast<std::int16_t>(onScreen.y()),
                                          static_cast<std::uint16_t>(onScreen.width()),
                                          static_cast<std::uint16_t>(onScreen.height()), ~0u),
                            nullptr),
        &std::free);
    if (!image || image->depth < 24)
        return {};
    const int length = xcb_get_image_data_length(image.get());
    // A row's length comes from the total data length divided by the row count; under 4 bytes a
    // pixel means the data is not 32 bits per pixel, and it is refused.
    const int stride = length / onScreen.height();
    if (stride < onScreen.width() * 4)
        return {};
    // The copy is needed because the QImage only borrows the reply's data, which is freed on
    // return.
    return QImage(xcb_get_image_data(image.get()), onScreen.width(), onScreen.height(), stride,
                  QImage::Format_RGB32)
        .copy();
}

} // namespace vellaro::test
