#pragma once

#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

namespace vellaro::test {

// The pixels the X server shows in `onScreen` (root coordinates, clipped to
// the screen), read from the root window: what a person sees there, so a
// window covered by another or mapped black shows as such. Null when the
// area is off screen or the screen is not a 24/32-bit one.
QImage screenPixels(xcb_connection_t* connection, QRect onScreen);

} // namespace vellaro::test
