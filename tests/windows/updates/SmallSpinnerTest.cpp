#include "windows/updates/SmallSpinner.h"
#include "support/ManualScheduler.h"

#include <QImage>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

QImage picture(SmallSpinner& spinner) {
    return spinner.grab().toImage();
}

// The ticks turn as the scheduler's time moves and only then; a hidden
// spinner leaves nothing scheduled.
TEST(SmallSpinner, TurnsWithTheSchedulerWhileShown) {
    test::ManualScheduler scheduler;
    SmallSpinner spinner(Qt::black, scheduler);
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "nothing turns before it shows";

    spinner.show();
    ASSERT_EQ(scheduler.pendingCount(), 1u);
    const QImage first = picture(spinner);
    EXPECT_EQ(picture(spinner), first) << "no time passed";

    scheduler.advance(SmallSpinner::stepInterval - std::chrono::milliseconds(1));
    EXPECT_EQ(picture(spinner), first);
    scheduler.advance(std::chrono::milliseconds(1));
    const QImage second = picture(spinner);
    EXPECT_NE(second, first) << "one step on";

    // Twelve steps make a whole turn.
    scheduler.advance(SmallSpinner::stepInterval * 11);
    EXPECT_EQ(picture(spinner), first);

    spinner.hide();
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(SmallSpinner::stepInterval * 3);
    spinner.show();
    EXPECT_EQ(picture(spinner), first) << "hidden, it stood still";
}

TEST(SmallSpinner, LeavesNothingScheduledWhenDestroyedShown) {
    test::ManualScheduler scheduler;
    {
        SmallSpinner spinner(Qt::black, scheduler);
        spinner.show();
        ASSERT_EQ(scheduler.pendingCount(), 1u);
    }
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(SmallSpinner::stepInterval * 2); // nothing left to touch the spinner
}

} // namespace
} // namespace vellaro
