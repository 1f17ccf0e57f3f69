#pragma once

#include "platform/keptfiles/KeptFile.h"
#include "platform/time/QtScheduler.h"
#include "platform/time/Scheduler.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace vellaro {

// Saves one kept file that every copy of the program sharing the home
// writes, off the main thread. The main thread only hands over a snapshot of
// what changed; a worker thread of the saver's own takes the file's save lock
// without waiting for it, reads the file again, merges and writes. Changes
// made meanwhile wait and go together into the next save. A lock another
// copy holds is never waited on and never gone around: the change stays in
// memory and is tried again a moment later. At quit, what cannot be written
// under the lock within a bound is kept in a pending file beside ours
// ("<file>.vellaro-pending-<unique>", never another copy's), which the next
// save by any copy merges under the lock and then removes.
class KeptSaver {
public:
    // What a save gives back: whether it wrote, and what to do with the
    // result on the main thread (take in what other copies saved).
    struct Outcome {
        bool written = false;
        std::function<void()> apply;
    };
    // Runs on the worker under the lock: reads the file again, lays the
    // pending changes copies left at quit (oldest first) and then this
    // copy's snapshot over it, and writes. Touches no state of the store.
    using Save = std::function<Outcome(KeptFile& file, const QList<QByteArray>& pending)>;
    struct Hooks {
        // Main thread: the save of everything changed and not yet written,
        // copied out of the store.
        std::function<Save()> snapshot;
        // Main thread, at quit when the lock could not be had: the changes
        // not yet written, in the form the store's Save reads as pending.
        std::function<QByteArray()> leftOver;
    };

    // Within this, a quit takes the lock and writes what is left, or keeps it
    // beside; a save that has the lock by then gets as long again to end.
    static constexpr std::chrono::milliseconds quitBound{1000};
    // How long a save the lock refused waits before it tries again.
    static constexpr std::chrono::milliseconds retryDelay{250};

    // Looks for pending files other runs left at once (on the worker) and
    // saves when there are any. Without a scheduler, it keeps one of Qt's
    // timers. Needs a QCoreApplication, whose event loop brings results back.
    KeptSaver(KeptFile file, Scheduler* scheduler, Hooks hooks);
    // finish(), unless done already.
    ~KeptSaver();
    KeptSaver(const KeptSaver&) = delete;
    KeptSaver& operator=(const KeptSaver&) = delete;

    const QString& path() const { return path_; }

    // Main thread: the store changed; saved soon, together with any later change.
    void changed();
    // Main thread: the store's load found the file unusable; the next write
    // sets it aside (KeptFile::refuseFoundFile, on the worker's file).
    void refuseFoundFile();

    // At quit (main thread): waits at most `bound` for the lock to write what
    // is left (a save writing by then gets as long again); what is not
    // written is kept in a pending file. True
    // when everything reached the file itself. No result is applied after.
    bool finish(std::chrono::milliseconds bound = quitBound);

private:
    friend class KeptSaverTestAccess;
    struct Shared;

    void start();
    void hand(Save save, std::uint64_t sequence, std::chrono::milliseconds patience);
    void answered(std::uint64_t sequence, bool busy, const Outcome& outcome);
    enum class Answer { none, written, failed, refused };
    // How the worker answered `sequence`, waiting for it until `deadline`.
    Answer waitFor(std::uint64_t sequence, std::chrono::steady_clock::time_point deadline) const;

    QString path_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<QtScheduler> ownScheduler_;
    Scheduler& scheduler_;
    Hooks hooks_;
    std::uint64_t handed_ = 0;   // snapshots handed to the worker
    std::uint64_t answered_ = 0; // of them, the last answered on the main thread
    bool changedSinceHanded_ = false;
    std::uint64_t retry_ = 0; // the scheduled retry, if any
    bool finished_ = false;
    std::chrono::steady_clock::time_point started_; // of finish()
};

} // namespace vellaro
