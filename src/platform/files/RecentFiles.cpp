/*
 * Keeps the recent files list current: watches on the history file and its folder schedule a read,
 * which parses the file on its mount's lane, then runs the selection on each mount's lane and
 * merges the picks back into history order. One read runs at a time, and a change during a read
 * asks for one more. Each read is numbered, and answers from an older read are dropped.
 */
#include "platform/files/RecentFiles.h"

#include "platform/files/FilesLog.h"
#include "platform/files/RecentlyUsedXbel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <chrono>

namespace vellaro {

namespace {

using namespace std::chrono_literals;

constexpr Scheduler::Duration quietPeriod = 200ms;
// Far above any real history; a larger file is not read.
constexpr qint64 largestFile = 64 * 1024 * 1024;

// A missing history reads as an empty list; anything that is not a regular file, is too large or
// cannot be opened gives nullopt, which keeps the last list.
std::optional<std::vector<RecentFile>> readFile(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return std::vector<RecentFile>{};
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > largestFile || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readRecentlyUsedXbel(file.readAll());
}

} // namespace

RecentFiles::RecentFiles(QString xbelPath, Scheduler& scheduler, Selection select,
                         Listener listener, std::function<PathLanes&()> lanes)
    : path_(std::move(xbelPath)), scheduler_(scheduler), select_(std::move(select)),
      listener_(std::move(listener)), lanes_(std::move(lanes)) {
    // watch() runs first because a file replaced by rename drops out of the watch; watcher_ as
    // context ends both connections with this object.
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, &watcher_, [this] {
        watch();
        scheduleRead();
    });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, &watcher_, [this] {
        // A folder changes for any of its files; only the history returning or vanishing calls for
        // a read.
        if (watch())
            scheduleRead();
    });
    watch();
    startRead();
}

RecentFiles::~RecentFiles() {
    // Lane answers are tied to watcher_, so only the scheduled read needs cancelling.
    if (readTask_)
        scheduler_.cancel(readTask_);
}

QString RecentFiles::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/recently-used.xbel");
}

bool RecentFiles::watch() {
    // An atomic replace renames a new file over the watched one, which drops
    // the watch; the folder's change tells when the file is back.
    const QString folder = QFileInfo(path_).absolutePath();
    if (!watcher_.directories().contains(folder) && QFileInfo(folder).isDir())
        watcher_.addPath(folder);
    const bool exists = QFileInfo::exists(path_);
    if (exists && !watcher_.files().contains(path_)) {
        watcher_.addPath(path_);
        return true;
    }
    // A history that vanished while the list still holds files is read once more, which gives an
    // empty list.
    return !exists && !files_.empty();
}

void RecentFiles::scheduleRead() {
    // A read already scheduled absorbs further changes, so a burst is read once, a quiet period
    // after its first change.
    if (readTask_)
        return;
    readTask_ = scheduler_.schedule(quietPeriod, [this] {
        readTask_ = 0;
        startRead();
    });
}

void RecentFiles::startRead() {
    if (reading_) {
        // One more read follows this one, however many changes come meanwhile.
        readAgain_ = true;
        return;
    }
    reading_ = true;
    // A read told "not answering" may still answer late: that answer is old.
    const std::uint64_t number = ++readNumber_;
    lanes_().run(
        path_, &watcher_, [path = path_] { return readFile(path); },
        [this, number](Result files) {
            if (number != readNumber_ || !reading_)
                return;
            if (files && select_)
                select(number, std::move(*files));
            else
                readFinished(std::move(files));
        },
        [this, number] {
            // Not answering counts as a failed read: the last list stays and reading_ ends, so a
            // late answer is then dropped.
            if (number == readNumber_ && reading_)
                readFinished(std::nullopt);
        });
}

void RecentFiles::select(std::uint64_t number, std::vector<RecentFile> newestFirst) {
    // Each mount's files go to its lane; their picks come back in the order
    // the history gave.
    QHash<QByteArray, qsizetype> order;
    QHash<QString, qsizetype> groupOfLane;
    std::vector<std::vector<RecentFile>> groups;
    PathLanes& lanes = lanes_();
    for (qsizetype i = 0; i < qsizetype(newestFirst.size()); ++i) {
        RecentFile& file = newestFirst[std::size_t(i)];
        // Keyed by bytes, since two names in other encodings can decode to the same path; a
        // repeated path keeps its later index.
        order.insert(file.bytes(), i);
        const QString lane = lanes.laneOf(file.path);
        auto group = groupOfLane.constFind(lane);
        if (group == groupOfLane.constEnd())
            group = groupOfLane.insert(lane, qsizetype(groups.size()));
        // A lane seen for the first time gets the next index, equal to the group count. Example:
        // lanes X, Y, X give groups [0, 2] and [1].
        if (std::size_t(*group) == groups.size())
            groups.emplace_back();
        groups[std::size_t(*group)].push_back(std::move(file));
    }
    if (groups.empty()) {
        readFinished(std::vector<RecentFile>{});
        return;
    }
    struct Picking {
        std::vector<std::optional<std::vector<RecentFile>>> picked;
        std::size_t left = 0;
    };
    auto picking = std::make_shared<Picking>();
    picking->picked.resize(groups.size());
    picking->left = groups.size();
    const auto answered = [this, picking, order, number](std::size_t group,
                                                         std::vector<RecentFile> picked) {
        // A filled group means a late answer after its not-answering; a changed readNumber_ means
        // a newer read owns the list.
        if (picking->picked[group] || number != readNumber_)
            return; // a late answer after "not answering"
        picking->picked[group] = std::move(picked);
        if (--picking->left > 0)
            return;
        std::vector<RecentFile> all;
        for (auto& some : picking->picked)
            std::move(some->begin(), some->end(), std::back_inserter(all));
        // Example: indices 0 and 2 on one lane and 1 on another concatenate as 0, 2, 1 and sort
        // back to 0, 1, 2.
        std::stable_sort(all.begin(), all.end(),
                         [&order](const RecentFile& a, const RecentFile& b) {
                             return order.value(a.bytes()) < order.value(b.bytes());
                         });
        readFinished(std::move(all));
    };
    for (std::size_t group = 0; group < groups.size(); ++group) {
        const QString path = groups[group].front().path;
        lanes.run(
            path, &watcher_,
            [select = select_, files = std::move(groups[group])]() mutable {
                return select(std::move(files));
            },
            [answered, group](std::vector<RecentFile> picked) {
                answered(group, std::move(picked));
            },
            [answered, group, path] {
                qCWarning(lcFiles) << "The recent files beside" << path
                                   << "are left out: their folder is not answering";
                // The group counts as picked with no files, so the other lanes' picks still finish
                // the read.
                answered(group, {});
            });
    }
}

void RecentFiles::readFinished(Result result) {
    reading_ = false;
    if (!result) {
        // Logged once until a read succeeds again; files_ and the listener are left as they were.
        if (!failureLogged_)
            qCWarning(lcFiles) << "Cannot read" << path_ << "- keeping the last recent files";
        failureLogged_ = true;
    } else {
        failureLogged_ = false;
        files_ = std::move(*result);
        if (listener_)
            listener_(files_);
    }
    if (readAgain_) {
        readAgain_ = false;
        startRead();
    }
}

} // namespace vellaro
