#include "platform/layers/BandedImageDraw.h"

#include <QImage>
#include <QPainter>

namespace vellaro {

void drawImageInBands(QPainter& painter, QPointF at, const QImage& image) {
    const QTransform world = painter.worldTransform();
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QTransform toDevice = QTransform::fromScale(1.0 / ratio, 1.0 / ratio);
    const QRect device = (world * QTransform::fromScale(ratio, ratio))
                             .mapRect(QRectF(at, QSizeF(image.size()) / image.devicePixelRatio()))
                             .toAlignedRect();
    // A turned image's antialiased edges come out differently once clipped
    // into bands: it is drawn in one call.
    if (device.height() <= imageBandLines || world.type() > QTransform::TxScale) {
        painter.drawImage(at, image);
        return;
    }
    for (int y = device.top(); y <= device.bottom(); y += imageBandLines) {
        painter.save();
        // The band is cut in device pixels, whatever the transform.
        painter.setWorldTransform(toDevice);
        painter.setClipRect(QRect(device.left(), y, device.width(), imageBandLines),
                            Qt::IntersectClip);
        painter.setWorldTransform(world);
        painter.drawImage(at, image);
        painter.restore();
    }
}

} // namespace vellaro
