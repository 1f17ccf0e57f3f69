/*
 * Checks the pure geometry helpers that turn a layout choice, a monitor list and a window frame
 * into a target rectangle. A table-driven suite feeds layoutTarget one visible frame and window
 * frame per case, and a separate test checks that the two halves tile any width without gap or
 * overlap. The monitor tests build monitors whose visible frame starts 30 pixels below the top,
 * then check which monitor a frame belongs to and where Next Display would put it.
 */
#include "features/workspaces/WindowTargets.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

// One row of the layout table; name becomes the generated test name, so it must hold only letters,
// digits and underscores.
struct TargetCase {
    const char* name;
    WindowLayout layout;
    QRect visible;
    QRect frame;
    QRect expected;
};

class LayoutTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(LayoutTargetTest, PlacesTheWindow) {
    const TargetCase& c = GetParam();
    EXPECT_EQ(layoutTarget(c.layout, c.visible, c.frame), c.expected);
}

// The odd width of 1441 makes the halves unequal: the left half gets 1441 / 2 = 720, and the right
// half starts at x 720 with the remaining 721.
const QRect visible{0, 30, 1441, 870};
const QRect smallFrame{50, 60, 400, 300};

// A smaller frame is centred with integer division, e.g. (1000 - 400) / 2 = 300 and (800 - 300) /
// 2 = 250. Each dimension larger than the area is clamped on its own, and a 0 x 0 frame becomes 1
// x 1 at (1000 - 1) / 2 = 499. Halves are measured from the area's own x, so on the offset monitor
// the right half starts at 720 + 720 / 2 = 1080.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTargetTest,
                         ::testing::Values(TargetCase{"LeftHalfOddWidth",
                                                      WindowLayout::leftHalf,
                                                      visible,
                                                      smallFrame,
                                                      {0, 30, 720, 870}},
                                           TargetCase{"RightHalfTakesTheRest",
                                                      WindowLayout::rightHalf,
                                                      visible,
                                                      smallFrame,
                                                      {720, 30, 721, 870}},
                                           TargetCase{"RightHalfOfOffsetMonitor",
                                                      WindowLayout::rightHalf,
                                                      {720, 0, 720, 900},
                                                      smallFrame,
                                                      {1080, 0, 360, 900}},
                                           TargetCase{"Maximize", WindowLayout::maximize, visible,
                                                      smallFrame, visible},
                                           TargetCase{"CenterSmallerKeepsSize",
                                                      WindowLayout::center,
                                                      {0, 0, 1000, 800},
                                                      smallFrame,
                                                      {300, 250, 400, 300}},
                                           TargetCase{"CenterLargerShrinksToFit",
                                                      WindowLayout::center,
                                                      {0, 0, 1000, 800},
                                                      {0, 0, 1200, 900},
                                                      {0, 0, 1000, 800}},
                                           TargetCase{"CenterTallerKeepsWidth",
                                                      WindowLayout::center,
                                                      {0, 30, 1000, 870},
                                                      {10, 10, 400, 1000},
                                                      {300, 30, 400, 870}},
                                           TargetCase{"CenterNeverBelowOnePixel",
                                                      WindowLayout::center,
                                                      {0, 0, 1000, 800},
                                                      {5, 5, 0, 0},
                                                      {499, 399, 1, 1}},
                                           TargetCase{"HalfOfOnePixelStaysOnePixel",
                                                      WindowLayout::leftHalf,
                                                      {0, 0, 1, 10},
                                                      smallFrame,
                                                      {0, 0, 1, 10}}),
                         [](const auto& info) { return std::string(info.param.name); });

// QRect::right() is x + width - 1, so left.right() + 1 == right.left() means no gap and no shared
// column; the x of 7 checks that halves start at the area's left edge, not at 0.
TEST(LayoutTargetTest, HalvesTileTheVisibleFrameExactly) {
    for (int width : {1000, 1001, 1439}) {
        const QRect area{7, 30, width, 500};
        const QRect left = layoutTarget(WindowLayout::leftHalf, area, smallFrame);
        const QRect right = layoutTarget(WindowLayout::rightHalf, area, smallFrame);
        EXPECT_EQ(left.right() + 1, right.left()) << width;
        EXPECT_EQ(left.width() + right.width(), width) << width;
        EXPECT_EQ(left.united(right), area) << width;
    }
}

// Each visible frame is the full frame with its top 30 pixels removed, and the name is left empty.
QList<Monitor> monitors(std::initializer_list<QRect> frames) {
    QList<Monitor> result;
    for (const QRect& frame : frames)
        result.append({QString(), frame, frame.adjusted(0, 30, 0, 0)});
    return result;
}

TEST(MonitorIndexForTest, PicksTheMonitorWithTheLargestOverlap) {
    const auto two = monitors({{0, 0, 720, 900}, {720, 0, 720, 900}});
    struct Case {
        QRect frame;
        std::optional<qsizetype> main;
        std::optional<qsizetype> expected;
    };
    // Both monitors are 720 wide, so {600, 100, 400, 300} covers 120 columns of the first and 280
    // of the second, while {620, 100, 200, 300} covers 100 of each; the tie goes to the lower
    // index even though main is 1.
    const Case cases[] = {
        {{600, 100, 400, 300}, 0, 1},     // mostly on the second
        {{620, 100, 200, 300}, 1, 0},     // equal overlaps keep the first
        {{3000, 3000, 100, 100}, 1, 1},   // on no monitor: the main one
        {{3000, 3000, 100, 100}, {}, {}}, // and no main monitor
    };
    for (const Case& c : cases)
        EXPECT_EQ(monitorIndexFor(c.frame, two, c.main), c.expected) << c.frame.x();
    // With no monitors at all, the main index is still returned as given.
    EXPECT_EQ(monitorIndexFor({0, 0, 10, 10}, {}, 0), 0);
}

// Targets are centred in the next monitor's visible frame, e.g. from the third monitor the window
// wraps to the first at (720 - 200) / 2 = 260 and 30 + (870 - 100) / 2 = 415; a dimension that
// does not fit is clamped, such as the third monitor's 570-pixel visible height.
TEST(NextDisplayTargetTest, MovesToTheNextMonitorAndWraps) {
    const auto three = monitors({{0, 0, 720, 900}, {720, 0, 720, 900}, {1440, 0, 1000, 600}});
    // The third monitor wraps to the first, centred in its visible frame.
    EXPECT_EQ(nextDisplayTarget({1500, 100, 200, 100}, three, 0), QRect(260, 415, 200, 100));
    // Too wide for the second monitor: only the width shrinks.
    EXPECT_EQ(nextDisplayTarget({0, 100, 800, 300}, three, 0), QRect(720, 315, 720, 300));
    // Too tall for the third: only the height shrinks.
    EXPECT_EQ(nextDisplayTarget({720, 0, 300, 800}, three, 0), QRect(1790, 30, 300, 570));
}

// There is no target with a single monitor, nor when the frame lies on no monitor and no main
// index is given.
TEST(NextDisplayTargetTest, NeedsTwoMonitorsAndAScreenForTheWindow) {
    EXPECT_EQ(nextDisplayTarget({0, 0, 100, 100}, monitors({{0, 0, 720, 900}}), 0), std::nullopt);
    EXPECT_EQ(nextDisplayTarget({5000, 0, 100, 100},
                                monitors({{0, 0, 720, 900}, {720, 0, 720, 900}}), std::nullopt),
              std::nullopt);
}

} // namespace
} // namespace vellaro
