#pragma once

#include <QImage>
#include <QRect>

namespace vellaro {

// Pictures of the root window of Qt's connection. Main thread.
class X11RootImage {
public:
    // `area` of the root in device pixels, premultiplied ARGB32, from one
    // GetImage whose reply becomes the image's pixels; parts outside the
    // root are black. Null without X, or when the server's format is not
    // 32-bit pixels in this machine's byte order.
    static QImage grab(const QRect& area);
};

} // namespace vellaro
