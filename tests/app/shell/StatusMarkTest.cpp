/*
 * Checks that StatusMark draws a ring whose gap and dot face a direction set by the angle, and
 * that the ink colour and image size follow the panel and scale.
 */
#include "app/shell/StatusMark.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace vellaro {
namespace {

// Alpha at a point given in polar paper coordinates (y up) around the centre.
int alphaAt(const QImage& image, double radius, double degrees) {
    // Points are given in logical units around the centre (9, 9) of the 18-unit mark and scaled to
    // pixels; y is subtracted because image rows grow downward.
    const double scale = image.devicePixelRatio();
    const double rad = degrees * std::numbers::pi / 180;
    const int x = static_cast<int>(std::floor((9 + radius * std::cos(rad)) * scale));
    const int y = static_cast<int>(std::floor((9 - radius * std::sin(rad)) * scale));
    return qAlpha(image.pixel(x, y));
}

TEST(StatusMark, GapAndDotFollowTheAngle) {
    struct Case {
        double angle;
        double gapDirection; // degrees counter-clockwise from +x
    };
    // The gap direction is 45 minus the angle: 0 gives 45, 180 gives -135, and 359.25 gives
    // -314.25, the same direction as 45.75.
    const Case cases[] = {{0, 45}, {45, 0}, {90, -45}, {180, -135}, {359.25, 45.75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        // Drawn large so single pixels resolve the 1.7-wide stroke and the
        // 4.2-wide dot.
        const QImage image = StatusMark::draw(c.angle, Qt::black, 4.0);
        // 18 logical units at scale 4 give 72 pixels.
        ASSERT_EQ(image.size(), QSize(72, 72));
        // Radius 6.1 lies on the ring and 7.6 outside it, so ink at 7.6 must come from the dot.
        EXPECT_GT(alphaAt(image, 6.1, c.gapDirection), 200) << "dot in the gap";
        EXPECT_GT(alphaAt(image, 7.6, c.gapDirection), 200) << "dot wider than the ring";
        EXPECT_EQ(alphaAt(image, 7.6, c.gapDirection + 180), 0) << "no dot opposite";
        EXPECT_GT(alphaAt(image, 6.1, c.gapDirection + 180), 200) << "ring opposite the gap";
        EXPECT_GT(alphaAt(image, 6.1, c.gapDirection + 90), 200) << "ring beside";
        EXPECT_EQ(alphaAt(image, 0, 0), 0) << "centre is empty";
    }
}

TEST(StatusMark, InkReadsOnThePanel) {
    EXPECT_EQ(StatusMark::inkFor(true), QColor(Qt::white));
    EXPECT_EQ(StatusMark::inkFor(false), QColor(Qt::black));
    const QImage white = StatusMark::draw(0, Qt::white, 2.0);
    // 18 units at scale 2 give 36 pixels, and the ratio is kept on the image.
    EXPECT_EQ(white.size(), QSize(36, 36));
    EXPECT_EQ(white.devicePixelRatio(), 2.0);
}

} // namespace
} // namespace vellaro
