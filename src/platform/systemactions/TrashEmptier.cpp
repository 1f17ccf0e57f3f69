#include "platform/systemactions/TrashEmptier.h"

#include "platform/systemactions/ActionsLog.h"
#include "platform/time/AbandonablePool.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QThreadPool>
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

constexpr int openFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens the folder `name` inside `parent` without following a symlink, first
// granting ourselves the rights a read-only folder lacks.
int openFolder(int parent, const char* name, mode_t mode) {
    const mode_t needed = S_IRWXU;
    if ((mode & needed) != needed)
        ::fchmodat(parent, name, (mode & 07777) | needed, 0);
    return ::openat(parent, name, openFolderFlags);
}

std::vector<std::string> entryNames(int folder) {
    std::vector<std::string> names;
    const int listing = ::dup(folder);
    if (listing < 0)
        return names;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return names;
    }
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
    return stop && stop->load(std::memory_order_relaxed);
}

void removeContents(int folder, TrashEmptier::Result& result, Stop stop) {
    for (const std::string& name : entryNames(folder)) {
        if (stopped(stop))
            return;
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            ++result.failed;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            const int child = openFolder(folder, name.c_str(), info.st_mode);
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
    const int root = ::open(QFile::encodeName(trash).constData(), openFolderFlags);
    if (root < 0) {
        qCWarning(lcActions, "Cannot open the trash folder %s", qUtf8Printable(trash));
        ++result.failed;
        return;
    }
    for (const char* part : {"files", "info"}) {
        struct stat info {};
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
    // Between the worker and quit: whether the worker ended, and whether its
    // result may still be posted to the main thread.
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    bool abandoned = false;
};

TrashEmptier::TrashEmptier(Locator locate) : locate_(std::move(locate)) {
    if (QCoreApplication* app = QCoreApplication::instance())
        quitting_ =
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { abandon(); });
}

TrashEmptier::~TrashEmptier() {
    QObject::disconnect(quitting_);
    abandon(std::chrono::milliseconds(0));
}

TrashEmptier::Locator TrashEmptier::userTrash() {
    return [] {
        return TrashFolders::locateWithin(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), ::getuid(),
            TrashFolders::mountPoints(), mountBound);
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
    const std::shared_ptr<Run> run = std::exchange(running_, nullptr);
    run->stop = true;
    std::unique_lock lock(run->mutex);
    if (!run->ended.wait_for(lock, bound, [&] { return run->finished; }))
        qCWarning(lcActions, "Empty Trash had not finished; left unfinished");
    run->abandoned = true;
}

void TrashEmptier::empty(std::function<void(Result)> done) {
    if (running_) {
        running_->waiting.push_back(std::move(done));
        return;
    }
    running_ = std::make_shared<Run>();
    running_->waiting.push_back(std::move(done));
    // Finding the folders stats every mount point, which blocks on a stalled
    // one: the abandonable pool, which quitting never waits for.
    abandonablePool().start([self = std::weak_ptr(self_), locate = locate_, run = running_] {
        const TrashFolders::Located located = locate();
        Result result = emptyNow(located.folders, &run->stop);
        result.unreachable = located.unreachable;
        const std::lock_guard lock(run->mutex);
        run->finished = true;
        run->ended.notify_all();
        if (run->abandoned)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, result, weak = std::weak_ptr(run)] {
                // Abandoned or gone meanwhile: nobody waits any more.
                const auto emptier = self.lock();
                const auto finished = weak.lock();
                if (!emptier || !finished || (*emptier)->running_ != finished)
                    return;
                (*emptier)->running_.reset();
                if (!result.unreachable.isEmpty())
                    qCWarning(lcActions, "Empty Trash could not reach %s; its trash stays",
                              qUtf8Printable(result.unreachable.join(QStringLiteral(", "))));
                if (result.failed > 0)
                    qCWarning(lcActions,
                              "Empty Trash removed %lld items; %lld could not be removed",
                              static_cast<long long>(result.removed),
                              static_cast<long long>(result.failed));
                for (const auto& callback : finished->waiting) {
                    if (callback)
                        callback(result);
                }
            },
            Qt::QueuedConnection);
    });
}

} // namespace vellaro
