/*
 * Tests the geometry helpers without an X server: visibleFrame clips a monitor to a work area,
 * X11Monitors::fromReplies turns monitor, desktop and work-area replies into an ordered monitor
 * list, and FrameExtents converts between a client rectangle and its decorated outer frame.
 */
#include "platform/windows/FrameExtents.h"
#include "platform/windows/VisibleFrame.h"
#include "platform/windows/X11Monitors.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Each expected value is the monitor intersected with the work area. The monitor is kept whole
// when there is no work area or the two do not overlap: (720,0,720,900) within (0,30,1440,870)
// gives (720,30,720,870).
TEST(VisibleFrameTest, TheMonitorWithinTheWorkArea) {
    struct Case {
        const char* what;
        QRect monitor;
        std::optional<QRect> workArea;
        QRect expected;
    };
    const QRect screen(0, 0, 1440, 900);
    const QRect belowTopPanel(0, 30, 1440, 870);
    const Case cases[] = {
        {"no work area", screen, std::nullopt, screen},
        {"a panel on top", screen, belowTopPanel, belowTopPanel},
        {"right monitor under a panel across both", QRect(720, 0, 720, 900), belowTopPanel,
         QRect(720, 30, 720, 870)},
        {"left monitor, work area on the right one only", QRect(0, 0, 720, 900),
         QRect(720, 0, 720, 900), QRect(0, 0, 720, 900)},
        {"monitor left of the root's origin", QRect(-800, 0, 800, 600), QRect(-800, 0, 2240, 870),
         QRect(-800, 0, 800, 600)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(visibleFrame(c.monitor, c.workArea), c.expected) << c.what;
}

// What the server says, made into monitors: primary first, each within the
// current desktop's work area; a work area beyond X's 16-bit space is none.
TEST(X11MonitorsTest, MonitorsFromTheReplies) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> desktop, areas;
        QRect firstVisible;
    };
    const QRect right(1920, 0, 1280, 1024);
    // desktop holds the current desktop's index and areas holds four numbers per desktop. Index 1
    // picks the second quadruple (1920,30,1280,994). Index 2 with only one quadruple, or no data
    // at all, leaves the primary's full frame.
    const std::vector<Case> cases{
        {"the current desktop's area",
         {1},
         {0, 0, 10, 10, 1920, 30, 1280, 994},
         {1920, 30, 1280, 994}},
        {"no work area", {}, {}, right},
        {"a desktop without an area", {2}, {0, 30, 3200, 1050}, right},
        {"an area far beyond the screen", {0}, {0x80000000u, 0, 0xB6B6B6B6u, 0x7FFFFFFFu}, right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // B is listed first but A is primary, so A must come out first; the root is 3200 by 1080.
        const QList<Monitor> monitors =
            X11Monitors::fromReplies({{"B", false, QRect(0, 0, 1920, 1080)}, {"A", true, right}},
                                     QSize(3200, 1080), c.desktop, c.areas);
        ASSERT_EQ(monitors.size(), 2);
        EXPECT_EQ(monitors[0].name, "A");
        EXPECT_EQ(monitors[0].visibleFrame, c.firstVisible);
    }
    // With no monitor replies at all, one monitor covering the whole root size is made.
    const QList<Monitor> screen = X11Monitors::fromReplies({}, QSize(800, 600), {}, {});
    ASSERT_EQ(screen.size(), 1);
    EXPECT_EQ(screen[0].frame, QRect(0, 0, 800, 600));
}

TEST(FrameExtentsTest, OuterFrameAndClientSizeAgree) {
    const FrameExtents extents{1, 2, 20, 4};
    const QRect client(10, 30, 100, 50);
    // With left 1, right 2, top 20 and bottom 4: x is 10-1=9, y is 30-20=10, width is 100+1+2=103
    // and height is 50+20+4=74.
    const QRect frame = extents.around(client);
    EXPECT_EQ(frame, QRect(9, 10, 103, 74));
    EXPECT_EQ(extents.clientSizeIn(frame.size()), client.size());
    EXPECT_EQ(FrameExtents{}.around(client), client) << "undecorated";
}

TEST(FrameExtentsTest, AClientIsNeverSmallerThanOnePixel) {
    const FrameExtents extents{4, 4, 24, 4};
    // clientSizeIn takes 8 off the width and 28 off the height, then clamps each side to at least
    // 1. So 8 by 28 leaves 0 by 0 and becomes 1 by 1, and 9 by 100 gives 1 by 72.
    EXPECT_EQ(extents.clientSizeIn(QSize(8, 28)), QSize(1, 1));
    EXPECT_EQ(extents.clientSizeIn(QSize(0, 0)), QSize(1, 1));
    EXPECT_EQ(extents.clientSizeIn(QSize(9, 100)), QSize(1, 72));
}

} // namespace
} // namespace vellaro
