// The backdrop's blurred copy inside the dial's shapes: drawn without a clip
// path (Qt splits an image drawn through one across its thread pool), and
// the same picture as one drawn through the shapes.

#include "features/dial/MaterialBackdrop.h"
#include "support/ManualScheduler.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Stripes with hard edges, so that the blurred copy differs from them.
QImage stripedScreen(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, (x / 7) % 2 ? qRgb(240, 230, 200) : qRgb(20, 40, 90));
    return image;
}

// Two round shapes, their edges anti-aliased.
QPainterPath dialShapes() {
    QPainterPath shapes;
    shapes.addEllipse(QRectF(20.5, 30.25, 90, 90));
    shapes.addEllipse(QRectF(120.3, 60.6, 50, 70));
    return shapes;
}

// A paint device that draws nothing and tells whether a clip path was set.
class ClipRecorder : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine_; }
    bool clippedByPath() const { return engine_.clippedByPath; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 200;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    struct Engine : QPaintEngine {
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if ((state.state() & DirtyClipPath) && state.clipOperation() != Qt::NoClip)
                clippedByPath = true;
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        Type type() const override { return User; }
        bool clippedByPath = false;
    };
    mutable Engine engine_;
};

// The frames of the fade-in draw the blurred copy over the sharp one.
TEST(MaterialBackdrop, FadesTheBlurInWithoutAClipPath) {
    test::ManualScheduler scheduler;
    MaterialBackdrop backdrop(MaterialBackdrop::Mode::screenSnapshot, scheduler);
    backdrop.setSnapshot(stripedScreen(QSize(200, 200)), MaterialBackdrop::Blur::onWorker);
    backdrop.startBlur();
    ASSERT_TRUE(QTest::qWaitFor([&] { return backdrop.hasBlur(); }, 5000));
    scheduler.advance(MaterialBackdrop::fadeDuration / 2);
    ASSERT_TRUE(backdrop.fadingIn());
    ClipRecorder device;
    QPainter painter(&device);
    backdrop.paint(painter, QSize(200, 200), dialShapes(), true);
    painter.end();
    EXPECT_FALSE(device.clippedByPath());
}

TEST(MaterialBackdrop, BlurInsideTheShapesIsTheClippedPicture) {
    const QSize size(200, 200);
    test::ManualScheduler scheduler;
    MaterialBackdrop backdrop(MaterialBackdrop::Mode::screenSnapshot, scheduler);
    backdrop.setSnapshot(stripedScreen(size));
    auto paint = [&](const QPainterPath& shapes) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        backdrop.paint(painter, size, shapes, true);
        return image;
    };
    QPainterPath everywhere;
    everywhere.addRect(QRectF(QPointF(0, 0), QSizeF(size)));
    const QImage blurred = paint(everywhere);
    // The sharp picture with the blurred one drawn through the shapes.
    QImage expected = stripedScreen(size);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(dialShapes());
        painter.drawImage(0, 0, blurred);
    }
    const QImage drawn = paint(dialShapes());
    ASSERT_NE(blurred, stripedScreen(size));
    int differing = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            const int worst =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
            // Only the shapes' edge pixels may differ, by the two
            // rasterisers' coverage there.
            ASSERT_LE(worst, 40) << x << "," << y;
            differing += worst > 2 ? 1 : 0;
        }
    }
    // No more than the shapes' edges cross (their perimeters are about 470).
    EXPECT_LT(differing, 500) << differing;
}

} // namespace
} // namespace vellaro
