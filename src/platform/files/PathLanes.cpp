/*
 * Runs file work on one thread pool per mount (a lane), so a stalled mount cannot block work on
 * others. runJob maps a path to its mount through a MountTable that is reread at most every
 * mountTableAge, queues the job, and starts it while the lane runs fewer than threadsPerLane jobs.
 * Each start schedules a check after stuckAfter. A job still running then has its notAnswering
 * posted, and everything waiting in that lane is dropped with the same notice; new jobs on a stuck
 * lane are refused the same way. Completion is handled on the main thread, which removes the job
 * and starts the next. Timers and threads hold State only through weak_ptr.
 */
#include "platform/files/PathLanes.h"

#include "platform/files/FilesLog.h"
#include "platform/time/QtScheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <deque>
#include <map>
#include <unordered_map>

namespace vellaro {

namespace {

// Runs `call` on the main thread later, as long as the application lives.
void postToMainThread(std::function<void()> call) {
    // With no application object, the call is dropped.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

std::function<void()> whileAlive(QObject* context, std::function<void()> call) {
    // An empty call stays empty, so later "if (job.notAnswering)" checks still see that it is
    // absent.
    if (!call)
        return {};
    return [guard = QPointer<QObject>(context), call = std::move(call)] {
        if (guard)
            call();
    };
}

} // namespace

struct PathLanes::State {
    struct Job {
        std::function<void()> work;
        std::function<void()> answer;       // guarded by its context
        std::function<void()> notAnswering; // guarded by its context
    };
    struct Lane {
        // Never deleted while a job runs on it: deleting waits for its threads.
        std::unique_ptr<QThreadPool> threads;
        std::deque<Job> waiting;
        struct Running {
            Scheduler::TimePoint started;
            // Told once the job is late; its answer may still follow.
            std::function<void()> notAnswering;
        };
        // By job number; numbers grow, so the first is the oldest.
        std::map<std::uint64_t, Running> running;
        // Limits the warning to once per stuck spell; finished() clears it.
        bool toldStuck = false;
    };

    State(Scheduler& scheduler, Options options)
        : scheduler(scheduler), options(std::move(options)) {}

    Scheduler& scheduler;
    Options options;
    MountTable table;
    std::optional<Scheduler::TimePoint> tableReadAt;
    // Node-based: a lane stays where it is while others are added.
    std::unordered_map<QString, Lane> lanes;
    std::uint64_t nextJob = 1;

    QString laneOf(const QString& path) {
        const Scheduler::TimePoint now = scheduler.now();
        // The first call, or a table at least mountTableAge old, triggers a reread.
        if (!tableReadAt || now - *tableReadAt >= mountTableAge) {
            // Without a reader, the table is empty and every path maps to "/".
            table = options.readMountTable ? options.readMountTable() : MountTable();
            tableReadAt = now;
        }
        return table.mountOf(path);
    }

    Lane& lane(const QString& mount) {
        // operator[] creates a missing lane; lanes are never erased.
        Lane& found = lanes[mount];
        if (!found.threads) {
            found.threads = std::make_unique<QThreadPool>();
            // At least one thread, even when threadsPerLane is 0 or negative.
            found.threads->setMaxThreadCount(std::max(1, options.threadsPerLane));
        }
        return found;
    }

    bool isStuck(const Lane& lane) const {
        // Only the oldest running job is checked. With stuckAfter at 10 s, a job started 12 s ago
        // makes the lane stuck even if newer jobs are doing fine.
        return !lane.running.empty() &&
               scheduler.now() - lane.running.begin()->second.started >= options.stuckAfter;
    }

    // The lane found stuck: what waits in it is told so, and dropped.
    void giveUpWaiting(const QString& mount, Lane& lane) {
        if (!lane.toldStuck)
            qCWarning(lcFiles, "The mount %s is not answering", qUtf8Printable(mount));
        lane.toldStuck = true;
        // The queue is emptied before the notices go out.
        for (Job& job : std::exchange(lane.waiting, {})) {
            if (job.notAnswering)
                postToMainThread(std::move(job.notAnswering));
        }
    }

    void startWaiting(const std::shared_ptr<State>& self, const QString& mount) {
        Lane& lane = lanes[mount];
        while (!lane.waiting.empty() &&
               std::ssize(lane.running) < std::max(1, options.threadsPerLane)) {
            Job job = std::move(lane.waiting.front());
            lane.waiting.pop_front();
            start(self, mount, lane, std::move(job));
        }
    }

    void start(const std::shared_ptr<State>& self, const QString& mount, Lane& lane, Job job) {
        const std::uint64_t number = nextJob++;
        // notAnswering moves into the running entry, where the timer can find it.
        lane.running.emplace(number, Lane::Running{scheduler.now(), std::move(job.notAnswering)});
        std::weak_ptr<State> weak = self;
        // Its own timer's end decides, even should the timer come a little early.
        scheduler.schedule(options.stuckAfter, [weak, mount, number] {
            const auto state = weak.lock();
            if (!state)
                return;
            Lane& checked = state->lanes[mount];
            const auto late = checked.running.find(number);
            // The job already finished, so nothing is told.
            if (late == checked.running.end())
                return;
            if (late->second.notAnswering)
                postToMainThread(std::move(late->second.notAnswering));
            state->giveUpWaiting(mount, checked);
        });
        lane.threads->start([weak, mount, number, work = std::move(job.work),
                             answer = std::move(job.answer)]() mutable {
            if (work)
                work();
            // Bookkeeping runs on the main thread, so pool threads never touch State. answer still
            // runs if State is gone.
            postToMainThread([weak, mount, number, answer = std::move(answer)] {
                if (const auto state = weak.lock())
                    state->finished(state, mount, number);
                if (answer)
                    answer();
            });
        });
    }

    void finished(const std::shared_ptr<State>& self, const QString& mount, std::uint64_t number) {
        Lane& lane = lanes[mount];
        lane.running.erase(number);
        // The lane recovers once its oldest running job, if any, is no longer over stuckAfter.
        if (lane.toldStuck && !isStuck(lane)) {
            lane.toldStuck = false;
            qCInfo(lcFiles, "The mount %s answers again", qUtf8Printable(mount));
        }
        // Fills the slot this job freed.
        startWaiting(self, mount);
    }
};

PathLanes::PathLanes(Scheduler& scheduler, Options options)
    : state_(std::make_shared<State>(scheduler, std::move(options))) {}

PathLanes::~PathLanes() = default;

QString PathLanes::laneOf(const QString& path) {
    return state_->laneOf(path);
}

bool PathLanes::isStuck(const QString& path) {
    // The lane is created if it did not exist yet.
    return state_->isStuck(state_->lane(state_->laneOf(path)));
}

std::size_t PathLanes::runningOn(const QString& path) {
    return state_->lane(state_->laneOf(path)).running.size();
}

void PathLanes::runJob(const QString& path, QObject* context, std::function<void()> work,
                       std::function<void()> answer, std::function<void()> notAnswering) {
    const QString mount = state_->laneOf(path);
    State::Lane& lane = state_->lane(mount);
    State::Job job{std::move(work), whileAlive(context, std::move(answer)),
                   whileAlive(context, std::move(notAnswering))};
    // A stuck lane takes nothing new: the new job and any waiting jobs get notAnswering at once.
    if (state_->isStuck(lane)) {
        state_->giveUpWaiting(mount, lane);
        if (job.notAnswering)
            postToMainThread(std::move(job.notAnswering));
        return;
    }
    lane.waiting.push_back(std::move(job));
    state_->startWaiting(state_, mount);
}

PathLanes& pathLanes() {
    // Never destroyed: a destroyed lane waits for its threads, which a
    // stalled mount may hold for ever.
    static auto* scheduler = new QtScheduler;
    static auto* lanes = new PathLanes(*scheduler);
    return *lanes;
}

} // namespace vellaro
