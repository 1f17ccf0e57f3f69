#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>

namespace vellaro::test {

// Probes of a widget's grab() at widget coordinates: the grab holds device
// pixels, devicePixelRatio() of them to a point when Qt scales the screen.

// The pixel under a point of the widget.
inline QColor pixelAt(const QImage& image, QPointF point) {
    return image.pixelColor((point * image.devicePixelRatio()).toPoint());
}

// The device pixels that make up a rectangle of the widget.
inline QRect devicePixels(const QImage& image, const QRect& rect) {
    const qreal ratio = image.devicePixelRatio();
    return QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio).toAlignedRect() &
           image.rect();
}

} // namespace vellaro::test
