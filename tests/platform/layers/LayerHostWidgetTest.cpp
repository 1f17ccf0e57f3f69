/*
 * Exercises LayerHostWidget against a ManualScheduler. Its root layer follows the widget's size,
 * its tree is drawn into the widget, and frame ticks are scheduled on the clock only while
 * animations run and are withdrawn when the widget goes away. Frames are painted synchronously
 * through grab(), and time moves only when the test advances the clock.
 */
#include "platform/layers/LayerHostWidget.h"
#include "platform/layers/LayerHostWidgetTestAccess.h"
#include "platform/layers/LayerTestAccess.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/layers/Transaction.h"
#include "support/ManualScheduler.h"

#include <gtest/gtest.h>

#include <QApplication>

using namespace std::chrono_literals;

namespace vellaro {
namespace {

class Host : public testing::Test {
protected:
    Host() {
        widget.resize(120, 80);
        widget.show();
        // Animations are disabled for the setup, so the red square is already in place on the
        // first frame. The transaction ends with the constructor.
        auto t = Transaction::withoutAnimation();
        shape->setFrame(QRectF(10, 10, 40, 40));
        QPainterPath square;
        square.addRect(0, 0, 40, 40);
        shape->setPath(square);
        shape->setFillColor(Qt::red);
        widget.rootLayer()->addSublayer(shape);
    }

    // Paints one frame now (grab() runs the paint event at once, exposed or not).
    void paintFrame() { widget.grab(); }

    test::ManualScheduler clock;
    LayerHostWidget widget{clock};
    std::shared_ptr<ShapeLayer> shape = std::make_shared<ShapeLayer>();
};

TEST_F(Host, RootLayerCoversTheWidget) {
    EXPECT_EQ(widget.rootLayer()->frame(), QRectF(0, 0, 120, 80));
    widget.resize(200, 150);
    EXPECT_EQ(widget.rootLayer()->frame(), QRectF(0, 0, 200, 150));
}

TEST_F(Host, TicksWhileAnimatingAndStopsWhenIdle) {
    paintFrame();
    // With nothing animating, painting a frame leaves no tick waiting.
    EXPECT_FALSE(inside(widget).isTicking());

    shape->addAnimation("fade", {LayerProperty::Opacity, 0.0, std::nullopt, 0.05, {}});
    paintFrame();
    EXPECT_TRUE(inside(widget).isTicking());
    int frames = 0;
    // Each pass advances one frame interval and paints. The cap of 100 stops a tick that never
    // ends from hanging the test.
    while (inside(widget).isTicking() && frames < 100) {
        clock.advance(LayerHostWidget::frameInterval());
        paintFrame();
        ++frames;
    }
    EXPECT_FALSE(inside(widget).isTicking());
    // The 0.05 s fade must finish in three or four frames.
    EXPECT_GE(frames, 3);
    EXPECT_LE(frames, 4);
    EXPECT_TRUE(inside(*shape).animationKeys().isEmpty());
    // Once idle, the widget leaves no pending callback on the clock.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(Host, DrawsTheTreeIntoTheWidget) {
    const QImage shot = widget.grab().toImage();
    // (30, 30) lies inside the square's 10–50 span. It is scaled because the grabbed image is in
    // device pixels.
    EXPECT_EQ(shot.pixelColor(QPoint(30, 30) * shot.devicePixelRatio()), QColor(Qt::red));
}

TEST_F(Host, ForgetsItsTickWhenDestroyed) {
    // Counts what is already pending, since the fixture's widget shares this clock.
    const std::size_t others = clock.pendingCount();
    {
        LayerHostWidget temporary(clock);
        temporary.resize(10, 10);
        temporary.show();
        temporary.rootLayer()->addAnimation("fade",
                                            {LayerProperty::Opacity, 0.0, std::nullopt, 1.0, {}});
        temporary.grab();
        ASSERT_TRUE(inside(temporary).isTicking());
        // The animating temporary widget adds exactly one tick.
        ASSERT_EQ(clock.pendingCount(), others + 1);
    }
    // The tick went with the widget: nothing is left to call into it.
    EXPECT_EQ(clock.pendingCount(), others);
    // Advancing would run any callback left behind; the count stays the same.
    clock.advance(1s);
    EXPECT_EQ(clock.pendingCount(), others);
}

} // namespace
} // namespace vellaro
