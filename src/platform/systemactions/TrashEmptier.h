#pragma once

#include "platform/files/PathLanes.h"
#include "platform/systemactions/TrashFolders.h"

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace vellaro {

// Empties the user's trash folders, on the lane of the home trash's mount
// (the trash of other mounts is looked at within a bound of its own; see
// TrashFolders). A lane that does not answer leaves the trash as it is and
// names the home folder as unreachable. Only what lies inside
// a trash folder is removed: symlinks are removed themselves, never followed,
// and read-only folders are made writable first. Nothing asks for confirmation.
// Quitting does not wait for the worker beyond a short bound (a stalled mount
// would hang it): the worker stops between entries and its result is dropped.
class TrashEmptier {
public:
    struct Result {
        std::int64_t removed = 0;
        std::int64_t failed = 0;
        // Mount points that did not answer: their trash was left as it was.
        QStringList unreachable;
    };
    // The trash folders to empty, looked up afresh each time, on the worker.
    using Locator = std::function<TrashFolders::Located()>;

    // `home`: where the home trash is, whose lane the work runs on.
    explicit TrashEmptier(Locator locate, QString home = dataHome(),
                          std::function<PathLanes&()> lanes = &pathLanes);
    ~TrashEmptier();
    TrashEmptier(const TrashEmptier&) = delete;
    TrashEmptier& operator=(const TrashEmptier&) = delete;
    // The user's own folders: home trash and the trash of every mount that
    // answers within `mountBound`.
    static constexpr std::chrono::milliseconds mountBound{2000};
    static Locator userTrash();
    // $XDG_DATA_HOME, read without looking at any folder.
    static QString dataHome();

    // Starts emptying; `done` runs on the main thread afterwards. A call while
    // one is running joins it.
    void empty(std::function<void(Result)> done = {});
    bool isRunning() const { return running_ != nullptr; }
    // Asks a running worker to stop and waits for it at most `bound`; either
    // way nothing of that run is reported. Called as the program quits.
    void abandon(std::chrono::milliseconds bound = std::chrono::milliseconds(100));

    // Removes the contents of files/ and info/ and the directorysizes file of
    // each folder. Blocks; for the worker and for tests.
    // Stops between entries once `stop` holds.
    static Result emptyNow(const QStringList& trashFolders,
                           const std::atomic<bool>* stop = nullptr);

private:
    struct Run;
    void finish(const std::shared_ptr<Run>& run, const Result& result);

    Locator locate_;
    QString home_;
    std::function<PathLanes&()> lanes_;
    std::shared_ptr<Run> running_;
    // Held weakly by results in flight, which find it gone with the emptier.
    std::shared_ptr<TrashEmptier*> self_ = std::make_shared<TrashEmptier*>(this);
    QMetaObject::Connection quitting_;
};

} // namespace vellaro
