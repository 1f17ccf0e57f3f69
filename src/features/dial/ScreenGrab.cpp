/*
 * Grabs a screen area as an image, trying the X11 root grab before Qt's own.
 */
#include "features/dial/ScreenGrab.h"

#include "platform/x11/X11RootImage.h"

#include <QPixmap>
#include <QScreen>

namespace vellaro {

QImage grabScreenArea(QScreen* screen, const QRect& area) {
    if (!screen || area.isEmpty())
        return {};
    // The X11 grab is tried only at a pixel ratio of 1, and a null image from it falls through to
    // Qt.
    if (screen->devicePixelRatio() == 1.0) {
        QImage image = X11RootImage::grab(area);
        if (!image.isNull())
            return image;
    }
    // grabWindow takes screen-relative coordinates.
    const QRect local = area.translated(-screen->geometry().topLeft());
    const QPixmap grab = screen->grabWindow(0, local.x(), local.y(), local.width(), local.height());
    return grab.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace vellaro
