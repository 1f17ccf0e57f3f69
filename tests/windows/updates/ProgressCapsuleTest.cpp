#include "windows/updates/ProgressCapsule.h"
#include "support/ManualScheduler.h"
#include "windows/updates/ProgressCapsuleTestAccess.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vellaro {
namespace {

using std::chrono::milliseconds;

// On screen, a new fraction eases out over 0.2 s as the scheduler's time
// moves, and only then; off screen it is drawn at once.
TEST(ProgressCapsule, EasesToANewFractionWithTheSchedulersTime) {
    test::ManualScheduler scheduler;
    ProgressCapsule capsule(Pal::light(), 7, scheduler);
    capsule.setFraction(0.0);
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "hidden: no easing";
    EXPECT_DOUBLE_EQ(inside(capsule).displayed(), 0.0);

    capsule.show();
    capsule.setFraction(1.0);
    EXPECT_DOUBLE_EQ(inside(capsule).displayed(), 0.0) << "no time passed";
    scheduler.advance(milliseconds(100));
    const qreal halfway = inside(capsule).displayed();
    EXPECT_GT(halfway, 0.5) << "eased out: more than half the way at half the time";
    EXPECT_LT(halfway, 1.0);
    scheduler.advance(milliseconds(200));
    EXPECT_DOUBLE_EQ(inside(capsule).displayed(), 1.0);
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "settled: nothing left scheduled";

    capsule.hide();
    capsule.setFraction(0.25);
    EXPECT_DOUBLE_EQ(inside(capsule).displayed(), 0.25);
}

TEST(ProgressCapsule, LeavesNothingScheduledWhenDestroyedMidway) {
    test::ManualScheduler scheduler;
    {
        ProgressCapsule capsule(Pal::light(), 7, scheduler);
        capsule.show();
        capsule.setFraction(0.5);
        ASSERT_EQ(scheduler.pendingCount(), 1u);
    }
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(milliseconds(100)); // nothing left to touch the capsule
}

} // namespace
} // namespace vellaro
