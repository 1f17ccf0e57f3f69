#pragma once

#include <QImage>
#include <QRect>

namespace vellaro {
class X11Connection;
}

namespace vellaro::test {

// The pixels the X server shows in `onScreen` (root coordinates, clipped to
// the connection's screen), read from its root window: what a person sees there, so a
// window covered by another or mapped black shows as such. Null when the
// area is off screen or the screen is not a 24/32-bit one.
QImage screenPixels(const X11Connection& connection, QRect onScreen);

} // namespace vellaro::test
