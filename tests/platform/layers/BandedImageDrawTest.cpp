/*
 * Checks that drawImageInBands leaves exactly the same pixels as a single QPainter::drawImage. The
 * cases vary translation, scale, rotation, opacity, device pixel ratio and render hints, and one
 * case keeps a clip that was already set. Each case paints the same picture onto two identical
 * canvases with identical painter state, one each way, and then compares the whole images.
 */
#include "platform/layers/BandedImageDraw.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace vellaro {
namespace {

// A picture with a different colour in every pixel row and column, partly
// translucent, so a band drawn twice, missed or shifted by a line shows.
QImage gradientPicture(QSize size) {
    // Premultiplied values with alpha between 128 and 255, so translucent blending is tested too.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(
                x, y,
                qPremultiply(qRgba(x * 5 % 256, y * 3 % 256, (x ^ y) % 256, 128 + (x + y) % 128)));
    return image;
}

// The opaque fill makes any pixel that is blended twice or missed change colour. The pixel size is
// scaled by the ratio, and setDevicePixelRatio keeps the painter working in logical 240×200 units.
QImage canvas(double ratio) {
    QImage image((QSizeF(240, 200) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(qRgba(20, 40, 60, 255));
    return image;
}

struct Case {
    const char* name;
    QTransform transform;
    double opacity;
    double ratio;
    QPainter::RenderHints hints;
};

TEST(BandedImageDraw, DrawsTheSamePixelsAsOneDraw) {
    const QImage picture = gradientPicture(QSize(180, 150));
    const auto smooth = QPainter::Antialiasing | QPainter::SmoothPixmapTransform;
    // The 180×150 picture is taller than a band in the first case. The last case squeezes it to 15
    // rows.
    const Case cases[] = {
        {"translated, taller than a band", QTransform::fromTranslate(10.5, 7.25), 1.0, 1.0, {}},
        {"scaled up at the bloom's start", QTransform(0.9, 0, 0, 0.9, 20, 15), 1.0, 1.0, smooth},
        {"scaled past one while fading", QTransform(1.07, 0, 0, 1.07, 3, 2), 0.4, 1.0, smooth},
        {"turned", QTransform().translate(120, 20).rotate(17), 1.0, 1.0, smooth},
        {"scaled on a screen of ratio 2", QTransform(0.95, 0, 0, 0.95, 5, 5), 0.8, 2.0, smooth},
        {"shorter than a band", QTransform::fromScale(1.0, 0.1), 1.0, 1.0, smooth},
    };
    for (const Case& c : cases) {
        QImage once = canvas(c.ratio);
        QImage banded = canvas(c.ratio);
        for (QImage* target : {&once, &banded}) {
            // The painter is destroyed at the end of each pass, which ends painting before the
            // images are compared.
            QPainter painter(target);
            painter.setRenderHints(c.hints);
            painter.setOpacity(c.opacity);
            painter.setTransform(c.transform);
            if (target == &once)
                painter.drawImage(QPointF(0, 0), picture);
            else
                drawImageInBands(painter, QPointF(0, 0), picture);
        }
        // QImage equality compares every pixel exactly, so even an off-by-one band seam fails.
        EXPECT_EQ(once, banded) << c.name;
    }
}

TEST(BandedImageDraw, KeepsAClipAlreadySet) {
    const QImage picture = gradientPicture(QSize(180, 150));
    QImage once = canvas(1.0);
    QImage banded = canvas(1.0);
    for (QImage* target : {&once, &banded}) {
        QPainter painter(target);
        painter.setClipRect(QRect(30, 40, 90, 60));
        painter.setTransform(QTransform(1.05, 0, 0, 1.05, 4, 4));
        if (target == &once)
            painter.drawImage(QPointF(0, 0), picture);
        else
            drawImageInBands(painter, QPointF(0, 0), picture);
    }
    EXPECT_EQ(once, banded);
    // (10, 10) lies outside the clip rectangle, so it must still hold the canvas colour.
    EXPECT_EQ(banded.pixel(10, 10), qRgba(20, 40, 60, 255)); // outside the clip: untouched
}

} // namespace
} // namespace vellaro
