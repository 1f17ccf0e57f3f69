// A panel's status area started and stopped while Vellaro runs, on the
// session's X server: the status item's timer runs only while one is there.
#include "app/shell/StatusAreaWatcher.h"
#include "app/shell/StatusAreaWatcherTestAccess.h"
#include "app/shell/StatusItem.h"

#include "MissingWindows.h"
#include "support/FakeTrayManager.h"
#include "support/ManualScheduler.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>

namespace vellaro {
namespace {

TEST(StatusAreaSession, TheMarksTimerFollowsATrayThatComesAndGoes) {
    StatusAreaWatcher watcher;
    ASSERT_FALSE(inside(watcher).isPresent()); // the session has no panel
    test::ManualScheduler scheduler;
    test::MissingConsole console;
    test::MissingSetupAssistant setup;
    test::MissingUpdates updates;
    StatusItem item({scheduler, console, setup, updates, [] {}, [] { return QString(); },
                     [] { return false; }, [] { return false; },
                     [&watcher] { return inside(watcher).isPresent(); }});
    QObject::connect(&watcher, &StatusAreaWatcher::changed, &item, &StatusItem::statusAreaChanged);
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto tray = std::make_unique<test::FakeTrayManager>();
        ASSERT_TRUE(tray->owns());
        ASSERT_TRUE(test::waitUntil([&] { return item.hasStatusArea(); }));
        EXPECT_EQ(scheduler.pendingCount(), 1u);

        tray.reset(); // the panel quits: the server drops its selection
        ASSERT_TRUE(test::waitUntil([&] { return !item.hasStatusArea(); }));
        EXPECT_EQ(scheduler.pendingCount(), 0u);
    }
}

} // namespace
} // namespace vellaro
