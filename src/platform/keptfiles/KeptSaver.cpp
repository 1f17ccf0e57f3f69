#include "platform/keptfiles/KeptSaver.h"

#include "platform/keptfiles/FileLock.h"
#include "platform/keptfiles/OwnedFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUuid>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vellaro {

namespace {

Q_LOGGING_CATEGORY(lcKeptSaver, "vellaro.persistence")

QString pendingPrefix(const QString& path) {
    return QFileInfo(path).fileName() + QStringLiteral(".vellaro-pending-");
}

// A name no other copy picks; names sort in the order they were written.
QString newPendingPath(const QString& path) {
    return path + QStringLiteral(".vellaro-pending-") +
           QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmsszzz")) +
           QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

struct PendingFiles {
    QStringList paths;
    QList<QByteArray> contents;
};

PendingFiles readPending(const QString& path, qint64 limit) {
    PendingFiles found;
    const QDir folder = QFileInfo(path).absoluteDir();
    for (const QString& name : folder.entryList({pendingPrefix(path) + QLatin1Char('*')},
                                                QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString pending = folder.filePath(name);
        const OwnedFile::ReadResult read = OwnedFile::read(pending, limit);
        if (read.status != OwnedFile::ReadStatus::ok)
            continue;
        found.paths << pending;
        found.contents << read.data;
    }
    return found;
}

} // namespace

struct KeptSaver::Shared {
    explicit Shared(KeptFile kept) : file(std::move(kept)) {}

    KeptFile file; // the worker's alone once it runs
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::deque<std::function<void()>> jobs;
    bool stop = false;
    // The last save the worker answered, and how.
    std::uint64_t answered = 0;
    bool answeredWritten = false;
    bool answeredRefused = false; // the lock was held elsewhere
    // Quit gave up waiting and kept the changes beside the file: a save
    // that gets the lock only now writes nothing.
    bool abandoned = false;
    // A save holds the lock and is writing: quit lets it end.
    bool writing = false;
    // The first answer found changes copies left beside the file.
    bool pendingFound = false;
    // Main thread only: who hears the answers, until finish().
    KeptSaver* owner = nullptr;

    void post(std::function<void()> job) {
        {
            const std::lock_guard guard(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }
    // Runs `call` with the owner on the main thread, unless it finished meanwhile.
    static void toOwner(const std::shared_ptr<Shared>& shared,
                        std::function<void(KeptSaver&)> call) {
        // Without an application nothing hears answers: finish() still waits.
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [shared, call = std::move(call)] {
                if (shared->owner)
                    call(*shared->owner);
            },
            Qt::QueuedConnection);
    }
};

KeptSaver::KeptSaver(KeptFile file, Scheduler* scheduler, Hooks hooks)
    : path_(file.path()), shared_(std::make_shared<Shared>(std::move(file))),
      ownScheduler_(scheduler ? nullptr : std::make_unique<QtScheduler>()),
      scheduler_(scheduler ? *scheduler : *ownScheduler_), hooks_(std::move(hooks)) {
    shared_->owner = this;
    if (path_.isEmpty()) {
        finished_ = true;
        return;
    }
    // A thread of its own: a save stuck on the disk holds nothing else, and
    // nothing joins it at quit.
    std::thread([shared = shared_] {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock guard(shared->mutex);
                shared->wake.wait(guard, [&] { return shared->stop || !shared->jobs.empty(); });
                if (shared->jobs.empty())
                    return;
                job = std::move(shared->jobs.front());
                shared->jobs.pop_front();
            }
            job();
        }
    }).detach();
    // The first answer: whether copies left changes beside the file to merge.
    handed_ = 1;
    shared_->post([shared = shared_] {
        const bool found = !readPending(shared->file.path(), shared->file.limit()).paths.isEmpty();
        {
            const std::lock_guard guard(shared->mutex);
            shared->answered = 1;
            shared->answeredWritten = true;
            shared->pendingFound = found;
        }
        shared->done.notify_all();
        Shared::toOwner(shared, [found](KeptSaver& saver) {
            if (found)
                saver.changedSinceHanded_ = true;
            saver.answered(1, false, {});
        });
    });
}

KeptSaver::~KeptSaver() {
    finish();
}

void KeptSaver::changed() {
    changedSinceHanded_ = true;
    if (!retry_)
        start();
}

void KeptSaver::refuseFoundFile() {
    if (!finished_)
        shared_->post([shared = shared_] { shared->file.refuseFoundFile(); });
}

void KeptSaver::start() {
    // One save at a time: its answer starts the next with what changed meanwhile.
    if (finished_ || handed_ != answered_ || !changedSinceHanded_)
        return;
    changedSinceHanded_ = false;
    hand(hooks_.snapshot(), ++handed_, std::chrono::milliseconds(0));
}

void KeptSaver::hand(Save save, std::uint64_t sequence, std::chrono::milliseconds patience) {
    shared_->post([shared = shared_, save = std::move(save), sequence, patience] {
        bool busy = false;
        Outcome outcome;
        {
            const std::optional<FileLock> lock = FileLock::take(
                shared->file.path() + QStringLiteral(".vellaro-lock"), patience, &busy);
            // A lock file that cannot serve at all (said in the log) leaves
            // nothing to take turns through: the save goes ahead as it is.
            bool late = false;
            {
                const std::lock_guard guard(shared->mutex);
                late = shared->abandoned;
            }
            if ((lock || !busy) && !late) {
                {
                    const std::lock_guard guard(shared->mutex);
                    shared->writing = true;
                }
                const PendingFiles pending = readPending(shared->file.path(), shared->file.limit());
                outcome = save(shared->file, pending.contents);
                if (outcome.written) {
                    for (const QString& merged : pending.paths)
                        QFile::remove(merged);
                }
            }
        }
        {
            const std::lock_guard guard(shared->mutex);
            shared->answered = sequence;
            shared->answeredWritten = outcome.written;
            shared->answeredRefused = busy;
            shared->writing = false;
        }
        shared->done.notify_all();
        Shared::toOwner(shared, [sequence, busy, outcome](KeptSaver& saver) {
            saver.answered(sequence, busy, outcome);
        });
    });
}

void KeptSaver::answered(std::uint64_t sequence, bool busy, const Outcome& outcome) {
    answered_ = sequence;
    if (busy) {
        // Another copy is inside a save (or stopped there): never around it,
        // never waiting for it here. The change stays and is tried again.
        changedSinceHanded_ = true;
        if (!retry_)
            retry_ = scheduler_.schedule(retryDelay, [this] {
                retry_ = 0;
                start();
            });
        return;
    }
    if (outcome.apply)
        outcome.apply();
    start();
}

KeptSaver::Answer KeptSaver::waitFor(std::uint64_t sequence,
                                     std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock guard(shared_->mutex);
    const auto answered = [&] { return shared_->answered >= sequence; };
    // A save that has the lock by the deadline gets as long again to end.
    if (!shared_->done.wait_until(guard, deadline, answered) &&
        !(shared_->writing &&
          shared_->done.wait_until(guard, deadline + (deadline - started_), answered)))
        return Answer::none;
    if (shared_->answeredWritten)
        return Answer::written;
    return shared_->answeredRefused ? Answer::refused : Answer::failed;
}

bool KeptSaver::finish(std::chrono::milliseconds bound) {
    if (finished_)
        return !changedSinceHanded_;
    finished_ = true;
    changedSinceHanded_ = changedSinceHanded_ || retry_;
    if (retry_)
        scheduler_.cancel(std::exchange(retry_, 0));
    started_ = std::chrono::steady_clock::now();
    const auto deadline = started_ + bound;
    Answer answer = changedSinceHanded_ ? Answer::none : Answer::written;
    if (answered_ == 0 && waitFor(1, deadline) != Answer::none) {
        // Whether other runs left changes beside the file, not heard yet.
        const std::lock_guard guard(shared_->mutex);
        if (shared_->pendingFound)
            answer = Answer::none;
    }
    if (handed_ != answered_ && answer == Answer::written) {
        // The save in flight, or answered without its answer heard yet.
        answer = waitFor(handed_, deadline);
    }
    if (answer != Answer::written) {
        // Everything not yet written, with the rest of the bound to wait for the lock.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        hand(hooks_.snapshot(), ++handed_, std::max(left, std::chrono::milliseconds(0)));
        answer = waitFor(handed_, deadline);
    }
    changedSinceHanded_ = answer != Answer::written;
    shared_->owner = nullptr;
    {
        const std::lock_guard guard(shared_->mutex);
        shared_->stop = true;
        shared_->abandoned = answer != Answer::written;
    }
    shared_->wake.notify_one();
    if (answer == Answer::written || answer == Answer::failed) // a failure is logged
        return answer == Answer::written;
    // Kept beside ours, where the next save of any copy merges it: never
    // written over the file another copy is saving.
    const QString pending = newPendingPath(path_);
    QString error;
    if (!OwnedFile::write(pending, hooks_.leftOver(), shared_->file.limit(), &error)) {
        qCCritical(lcKeptSaver).noquote()
            << QStringLiteral("Changes to %1 are lost: another copy kept it locked at quit, "
                              "and they could not be kept beside it: %2")
                   .arg(QFileInfo(path_).fileName(), error);
        return false;
    }
    qCWarning(lcKeptSaver).noquote()
        << QStringLiteral("Another copy kept %1 locked at quit: this copy's changes wait in %2 "
                          "for the next save")
               .arg(QFileInfo(path_).fileName(), QFileInfo(pending).fileName());
    return false;
}

} // namespace vellaro
