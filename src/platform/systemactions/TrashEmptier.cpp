/*
 * Empties trash folders on a worker and reports counts of removed and failed entries back on the
 * main thread. empty() creates a shared Run and queues the work on the home trash's lane; later
 * calls add their callbacks to that Run. The worker locates the folders, deletes their contents
 * with calls relative to open descriptors that never follow symlinks, and posts the result to
 * finish(). finish() clears running_ and calls each waiting callback. abandon() sets the stop
 * flag, waits a bounded time and marks the Run abandoned, so a worker ending late posts nothing.
 * self_ lets posted results notice that the emptier is gone.
 */
#include "platform/systemactions/TrashEmptier.h"

#include "platform/systemactions/ActionsLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vellaro {

namespace {

// O_NOFOLLOW makes the open fail on a symlink and O_DIRECTORY on anything that is not a folder, so
// nothing but a real folder is descended into.
constexpr int openFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens the folder `name` inside `parent` without following a symlink, first
// granting ourselves the rights a read-only folder lacks.
int openFolder(int parent, const char* name, mode_t mode) {
    // All three owner rights are needed: read to list, search to reach entries, write to unlink
    // them. The chmod result is not checked; if it failed, the open or the later unlinks fail and
    // are counted. Masking with 07777 drops the file-type bits from st_mode.
    const mode_t needed = S_IRWXU;
    if ((mode & needed) != needed)
        ::fchmodat(parent, name, (mode & 07777) | needed, 0);
    return ::openat(parent, name, openFolderFlags);
}

std::vector<std::string> entryNames(int folder) {
    std::vector<std::string> names;
    // Duplicated because closedir closes the descriptor fdopendir took, while the caller still
    // needs its own for fstatat and unlinkat.
    const int listing = ::dup(folder);
    if (listing < 0)
        return names;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return names;
    }
    // All names are gathered before any is removed, so nothing is unlinked while the stream is
    // still being read.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

using Stop = const std::atomic<bool>*;

bool stopped(Stop stop) {
    // A null flag never stops, as with emptyNow's default.
    return stop && stop->load(std::memory_order_relaxed);
}

// Depth first: a folder's contents go before the folder itself, and every entry at any depth
// counts once. For example, files/a/b.txt gives removed 2 when b.txt and then a are unlinked.
void removeContents(int folder, TrashEmptier::Result& result, Stop stop) {
    for (const std::string& name : entryNames(folder)) {
        // After a stop, the caller's unlink of this partly emptied folder fails because it is not
        // empty, and is counted as one failure.
        if (stopped(stop))
            return;
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            ++result.failed;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            const int child = openFolder(folder, name.c_str(), info.st_mode);
            // The folder counts as one failure and is skipped with its contents uncounted.
            if (child < 0) {
                ++result.failed;
                continue;
            }
            removeContents(child, result, stop);
            ::close(child);
        }
        // A symlink is unlinked as itself; its target stays untouched.
        if (::unlinkat(folder, name.c_str(), S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0) == 0)
            ++result.removed;
        else
            ++result.failed;
    }
}

void emptyFolder(const QString& trash, TrashEmptier::Result& result, Stop stop) {
    // A trash root that is missing or is a symlink counts as a single failure.
    const int root = ::open(QFile::encodeName(trash).constData(), openFolderFlags);
    if (root < 0) {
        qCWarning(lcActions, "Cannot open the trash folder %s", qUtf8Printable(trash));
        ++result.failed;
        return;
    }
    // Only these two subfolders' contents and the directorysizes file are removed; files/ and
    // info/ themselves stay, as does anything else in the root.
    for (const char* part : {"files", "info"}) {
        struct stat info {};
        // A missing part, or one that is not a folder, is skipped without counting a failure.
        if (::fstatat(root, part, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode))
            continue;
        const int folder = openFolder(root, part, info.st_mode);
        if (folder < 0) {
            ++result.failed;
            continue;
        }
        removeContents(folder, result, stop);
        ::close(folder);
    }
    // A missing directorysizes file is normal and not counted.
    if (::unlinkat(root, "directorysizes", 0) == 0)
        ++result.removed;
    else if (errno != ENOENT)
        ++result.failed;
    ::close(root);
}

} // namespace

struct TrashEmptier::Run {
    std::vector<std::function<void(Result)>> waiting; // main thread only
    std::atomic<bool> stop = false;
    // Set by the worker as it begins: a run that has begun reports itself.
    std::atomic<bool> started = false;
    // Between the worker and quit: whether the worker ended, and whether its
    // result may still be posted to the main thread.
    std::mutex mutex;
    std::condition_variable ended;
    // finished and abandoned are only touched under mutex. abandon keeps the lock while it waits
    // and sets abandoned, so the worker either posts before the flag is set or sees the flag and
    // posts nothing.
    bool finished = false;
    bool abandoned = false;
};

TrashEmptier::TrashEmptier(Locator locate, QString home, std::function<PathLanes&()> lanes)
    : locate_(std::move(locate)), home_(std::move(home)), lanes_(std::move(lanes)) {
    // Without an application object there is no quit hook; the destructor still abandons.
    if (QCoreApplication* app = QCoreApplication::instance())
        quitting_ =
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { abandon(); });
}

TrashEmptier::~TrashEmptier() {
    QObject::disconnect(quitting_);
    // A zero bound means the destructor never waits: it only raises the stop flag and marks the
    // run abandoned.
    abandon(std::chrono::milliseconds(0));
}

QString TrashEmptier::dataHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

TrashEmptier::Locator TrashEmptier::userTrash() {
    return [] {
        // The mounts table is read each time the locator runs, so every empty() sees the current
        // mounts.
        return TrashFolders::locateWithin(dataHome(), ::getuid(), TrashFolders::mountPoints(),
                                          mountBound);
    };
}

TrashEmptier::Result TrashEmptier::emptyNow(const QStringList& trashFolders,
                                            const std::atomic<bool>* stop) {
    Result result;
    for (const QString& trash : trashFolders) {
        if (stopped(stop))
            break;
        emptyFolder(trash, result, stop);
    }
    return result;
}

void TrashEmptier::abandon(std::chrono::milliseconds bound) {
    if (!running_)
        return;
    // running_ is cleared first, so finish drops a result already posted for this run and its
    // waiting callbacks are never called.
    const std::shared_ptr<Run> run = std::exchange(running_, nullptr);
    run->stop = true;
    std::unique_lock lock(run->mutex);
    if (!run->ended.wait_for(lock, bound, [&] { return run->finished; }))
        qCWarning(lcActions, "Empty Trash had not finished; left unfinished");
    run->abandoned = true;
}

void TrashEmptier::empty(std::function<void(Result)> done) {
    // A call during a run adds its callback to that run, and it gets the same result.
    if (running_) {
        running_->waiting.push_back(std::move(done));
        return;
    }
    running_ = std::make_shared<Run>();
    running_->waiting.push_back(std::move(done));
    // Finding the folders stats every mount point, which blocks on a stalled
    // one (each is given a bound), and the home trash may sit on one itself.
    const auto self = std::weak_ptr(self_);
    const std::weak_ptr<Run> weakRun = running_;
    lanes_().run(
        home_, QCoreApplication::instance(),
        [self, locate = locate_, run = running_] {
            // Set before any work, so the lane's last callback can tell a run that began from one
            // that never got a turn.
            run->started = true;
            const TrashFolders::Located located = locate();
            Result result = emptyNow(located.folders, &run->stop);
            result.unreachable = located.unreachable;
            const std::lock_guard lock(run->mutex);
            run->finished = true;
            run->ended.notify_all();
            if (run->abandoned)
                return;
            // Posted to the application object's thread with the emptier and the run held weakly,
            // so it does nothing once either is gone.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, result, weak = std::weak_ptr(run)] {
                    const auto emptier = self.lock();
                    if (const auto finished = weak.lock(); emptier && finished)
                        (*emptier)->finish(finished, result);
                },
                Qt::QueuedConnection);
        },
        [] {},
        [self, weakRun, home = home_] {
            // A run that has begun reports itself when it ends; one that
            // never began will not run.
            const auto emptier = self.lock();
            const auto run = weakRun.lock();
            // Reports zero counts with the home folder unreachable, and only for a run that never
            // began.
            if (emptier && run && !run->started)
                (*emptier)->finish(run, Result{0, 0, {home}});
        });
}

void TrashEmptier::finish(const std::shared_ptr<Run>& run, const Result& result) {
    // Abandoned or answered meanwhile: nobody waits any more.
    if (running_ != run)
        return;
    // Cleared before the callbacks run, so a callback that calls empty() starts a fresh run.
    running_.reset();
    if (!result.unreachable.isEmpty())
        qCWarning(lcActions, "Empty Trash could not reach %s; its trash stays",
                  qUtf8Printable(result.unreachable.join(QStringLiteral(", "))));
    if (result.failed > 0)
        qCWarning(lcActions, "Empty Trash removed %lld items; %lld could not be removed",
                  static_cast<long long>(result.removed), static_cast<long long>(result.failed));
    // Callbacks run in the order empty() was called; empty ones from the default argument are
    // skipped.
    for (const auto& callback : run->waiting) {
        if (callback)
            callback(result);
    }
}

} // namespace vellaro
