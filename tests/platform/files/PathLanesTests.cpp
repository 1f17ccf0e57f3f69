#include "platform/files/PathLanes.h"
#include "support/ManualScheduler.h"
#include "support/WaitUntil.h"

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace vellaro {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

// Work that waits, as on a mount that stopped answering, until opened.
class Gate {
public:
    ~Gate() { open(); }
    void open() {
        const std::lock_guard lock(mutex_);
        opened_ = true;
        changed_.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return opened_; });
    }
    // Blocks until `count` jobs wait at the gate.
    void awaitWaiting(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool opened_ = false;
    int waiting_ = 0;
};

class PathLanesTest : public ::testing::Test {
protected:
    static constexpr int threads = 2;

    PathLanes::Options options() {
        PathLanes::Options options;
        options.threadsPerLane = threads;
        options.readMountTable = [this] {
            ++tableReads;
            return MountTable::parse("1 0 0:1 / / rw - ext4 a rw\n"
                                     "2 1 0:2 / /mnt/slow rw - fuse b rw\n"
                                     "3 1 0:3 / /mnt/fast rw - nfs c rw\n");
        };
        return options;
    }

    // Runs work on `path`'s lane; its answer or "not answering" lands in `told`.
    void request(PathLanes& lanes, const QString& path, const QString& name,
                 std::function<void()> work = {}) {
        lanes.run(
            path, &context,
            [name, work] {
                if (work)
                    work();
                return name;
            },
            [this](const QString& done) { told << done; },
            [this, name] { told << name + " not answering"; });
    }
    bool toldAll(const QStringList& expected) {
        return waitUntil([&] {
            return std::all_of(expected.begin(), expected.end(),
                               [&](const QString& item) { return told.contains(item); });
        });
    }

    ManualScheduler scheduler;
    QObject context;
    QStringList told;
    int tableReads = 0;
};

TEST_F(PathLanesTest, EachMountHasALaneAndTheTableIsReadAgainWhenOld) {
    PathLanes lanes(scheduler, options());
    EXPECT_EQ(lanes.laneOf("/mnt/slow/Pictures/a.png"), "/mnt/slow");
    EXPECT_EQ(lanes.laneOf("/mnt/fast"), "/mnt/fast");
    EXPECT_EQ(lanes.laneOf("/mnt/slower/x"), "/");
    EXPECT_EQ(tableReads, 1);
    scheduler.advance(PathLanes::mountTableAge);
    EXPECT_EQ(lanes.laneOf("/home/a"), "/");
    EXPECT_EQ(tableReads, 2);
}

// A mount that stops answering: its lane holds its own work only. Once its
// oldest job is late, that job, what waits there and what comes next are
// told "not answering" at once; other lanes go on; the late jobs still
// answer when they end, and the lane answers again.
TEST_F(PathLanesTest, AStuckLaneAnswersNotAnsweringAndOthersGoOn) {
    PathLanes lanes(scheduler, options());
    Gate stalled;
    const auto wait = [&stalled] { stalled.pass(); };
    for (int i = 0; i < threads; ++i)
        request(lanes, "/mnt/slow/a", QStringLiteral("held %1").arg(i), wait);
    request(lanes, "/mnt/slow/b", "queued");
    stalled.awaitWaiting(threads);

    // Busy, but not late yet: other lanes, and the root, answer meanwhile.
    request(lanes, "/mnt/fast/c", "fast");
    request(lanes, "/home/d", "root");
    ASSERT_TRUE(toldAll({"fast", "root"})) << told.join(", ").toStdString();
    EXPECT_FALSE(lanes.isStuck("/mnt/slow"));

    scheduler.advance(PathLanes::defaultStuckAfter - 1ms);
    EXPECT_FALSE(lanes.isStuck("/mnt/slow"));
    scheduler.advance(1ms);
    EXPECT_TRUE(lanes.isStuck("/mnt/slow/anything"));
    bool ran = false;
    request(lanes, "/mnt/slow/e", "late", [&ran] { ran = true; });
    ASSERT_TRUE(toldAll({"held 0 not answering", "held 1 not answering", "queued not answering",
                         "late not answering"}))
        << told.join(", ").toStdString();
    request(lanes, "/mnt/fast/f", "fast again");
    ASSERT_TRUE(toldAll({"fast again"})) << told.join(", ").toStdString();

    stalled.open();
    ASSERT_TRUE(toldAll({"held 0", "held 1"})) << told.join(", ").toStdString();
    EXPECT_FALSE(lanes.isStuck("/mnt/slow"));
    request(lanes, "/mnt/slow/g", "recovered");
    ASSERT_TRUE(toldAll({"recovered"})) << told.join(", ").toStdString();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(told.contains("queued")) << "work given up is not run later";
    EXPECT_EQ(told.size(), 10) << told.join(", ").toStdString();
}

// Work beyond the lane's threads waits its turn rather than being refused
// while the lane still answers.
TEST_F(PathLanesTest, WorkBeyondTheThreadsWaitsItsTurn) {
    PathLanes lanes(scheduler, options());
    Gate busy;
    for (int i = 0; i < threads; ++i)
        request(lanes, "/mnt/slow/a", QStringLiteral("first %1").arg(i), [&busy] { busy.pass(); });
    busy.awaitWaiting(threads);
    request(lanes, "/mnt/slow/b", "next");
    scheduler.advance(PathLanes::defaultStuckAfter / 2);
    busy.open();
    ASSERT_TRUE(toldAll({"first 0", "first 1", "next"})) << told.join(", ").toStdString();
    EXPECT_EQ(told.size(), 3) << told.join(", ").toStdString();
}

// Neither the answer nor "not answering" reaches a context that is gone.
TEST_F(PathLanesTest, NothingReachesAContextThatIsGone) {
    PathLanes lanes(scheduler, options());
    Gate stalled;
    int calls = 0;
    {
        QObject gone;
        for (int i = 0; i < threads; ++i)
            lanes.run(
                "/mnt/slow/a", &gone, [&stalled] { stalled.pass(); }, [&calls] { ++calls; },
                [&calls] { ++calls; });
        stalled.awaitWaiting(threads);
        scheduler.advance(PathLanes::defaultStuckAfter);
        lanes.run(
            "/mnt/slow/b", &gone, [] {}, [&calls] { ++calls; }, [&calls] { ++calls; });
    }
    stalled.open();
    request(lanes, "/mnt/fast/c", "after");
    ASSERT_TRUE(toldAll({"after"}));
    EXPECT_TRUE(waitUntil([&] { return !lanes.isStuck("/mnt/slow"); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace vellaro
