/*
 * Grabs a rectangle of the root window on Qt's connection with one GetImage and wraps the reply's
 * pixel buffer in a QImage without copying. The server's byte order and the reply's depth and
 * length are checked first. The pixels are then made opaque, and when the area reaches past the
 * root, the grabbed part is copied into a black image of the full size.
 */
#include "platform/x11/X11RootImage.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Reply.h"
#include "platform/x11/X11Screen.h"

#include <QSysInfo>
#include <cstring>
#include <xcb/xcb.h>

namespace vellaro {

namespace {

// A plain function that fits QImage's cleanup callback, which takes one void pointer.
void freeReply(void* reply) {
    X11FreeReply()(reply);
}

// Sets every pixel's alpha byte, which X leaves undefined for depth 24.
void makeOpaque(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xff000000u;
    }
}

} // namespace

QImage X11RootImage::grab(const QRect& area) {
    const X11Connection qt = X11Connection::qt();
    xcb_connection_t* c = qt.get();
    if (!c)
        return {};
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Qt's screen, which need not be the server's first.
    const xcb_screen_t* root = X11Screen::find(c, qt.screenNumber());
    // Pixels are read in place as quint32, so the server's byte order has to match this machine's.
    const bool lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    if (!root || lsbFirst != (QSysInfo::ByteOrder == QSysInfo::LittleEndian))
        return {};
    // Area (-10,0,100,50) on a 1920x1080 root gives inside (0,0,90,50).
    const QRect inside = area & QRect(0, 0, root->width_in_pixels, root->height_in_pixels);
    if (inside.isEmpty())
        return {};
    X11Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root->root, std::int16_t(inside.x()),
                      std::int16_t(inside.y()), std::uint16_t(inside.width()),
                      std::uint16_t(inside.height()), ~0u),
        nullptr));
    if (!reply)
        return {};
    // Four bytes per pixel with no row padding: 90x50 expects 18000 bytes, and any other length
    // refuses the image.
    const qsizetype bytes = qsizetype(inside.width()) * inside.height() * 4;
    if ((reply->depth != 24 && reply->depth != 32) ||
        xcb_get_image_data_length(reply.get()) != bytes)
        return {};
    // The reply's pixels are the image's; it frees the reply when done.
    xcb_get_image_reply_t* pixels = reply.release();
    QImage part(xcb_get_image_data(pixels), inside.width(), inside.height(), inside.width() * 4,
                QImage::Format_ARGB32_Premultiplied, freeReply, pixels);
    makeOpaque(part);
    if (inside == area)
        return part;
    QImage whole(area.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::black);
    // Row y of the part lands at row y + inside.y - area.y; in the example, each row starts (0 -
    // -10) * 4 = 40 bytes in.
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(whole.scanLine(y + inside.y() - area.y()) + (inside.x() - area.x()) * 4,
                    part.constScanLine(y), std::size_t(part.width()) * 4);
    return whole;
}

} // namespace vellaro
