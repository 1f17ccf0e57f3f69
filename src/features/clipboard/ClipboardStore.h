#pragma once

#include "features/clipboard/StoredEntry.h"
#include "platform/time/Scheduler.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vellaro {

class SealedHistoryFile;
class SecretStore;

// Keeps the clipboard history across launches in `clipboard.sealed`. Saves
// wait one second for the next change, but never longer than `saveLongestWait`
// in all, so copies made more often than once a second still reach the disk;
// one serial worker makes every load,
// key access, write and delete in the order they were asked for. Saves wait
// until the stored history is loaded (or its key can be read), so a write
// never replaces a history nobody has read; a save that finds another copy
// holding the file's lock is kept and made again later. At quit, copies no
// finished save holds whose write cannot end within the bound (a load or a
// large history still being written, another copy's lock) go to the small
// `clipboard-arrived.sealed` instead, merged at the next load and deleted
// once the history holding them is written. Main thread.
class ClipboardStore final : public QObject {
    Q_OBJECT
public:
    // Records in file order; `savesWereHeld`: saves were asked for before the
    // history came in (written or still waiting), and the caller should save
    // the merged list now: the lists it saved before do not hold the history.
    using LoadHandler = std::function<void(std::vector<StoredEntry> records, bool savesWereHeld)>;
    // Records of this copy's history that another copy removed or cleared.
    using RemovedHandler = std::function<void(std::vector<StoredEntry> records)>;

    static constexpr std::chrono::seconds saveDelay{1};
    static constexpr std::chrono::seconds saveLongestWait{5};
    static constexpr std::chrono::seconds quitBound{3};
    // A key store that did not answer in time is asked again after this.
    static constexpr std::chrono::seconds keyRetryDelay{5};
    // A save that found another copy holding the lock is made again after this.
    static constexpr std::chrono::seconds lockRetryDelay{5};

    // `folder` holds clipboard.sealed; `lockPath` serialises creating the key.
    ClipboardStore(const QString& folder, std::unique_ptr<SecretStore> secrets,
                   const QString& lockPath, Scheduler& scheduler, QObject* parent = nullptr);
    // Waits (bounded) for the worker to finish what it was given.
    ~ClipboardStore() override;

    // In the data folder, the key in the desktop's secret store.
    static std::unique_ptr<ClipboardStore> makeDefault(Scheduler& scheduler);

    QString filePath() const;

    // Reads the history on the worker; `handler` runs on the main thread,
    // also when the key could be read only later.
    void load(LoadHandler handler);
    // `handler` runs on the main thread with the records a save found
    // removed by another copy: this copy is to forget them too.
    void onRemovedElsewhere(RemovedHandler handler) { removedHandler_ = std::move(handler); }
    // The complete list, newest first; written one second after the last save.
    void save(std::vector<StoredEntry> records);
    // Drops the pending save and deletes the file after any write under way;
    // other copies drop what was copied up to `at`.
    void clear(const QDateTime& at = QDateTime::currentDateTimeUtc());
    // Writes a pending save at once and waits (bounded) for the worker: for
    // quitting. The bound covers the whole quit, the destructor's wait too. A history still loading
    // is merged first, so the write holds it. Also connected to the application's aboutToQuit.
    void flushForQuit(std::chrono::milliseconds bound = quitBound);

private:
    friend struct ClipboardStoreTestAccess;

    // Waits for the worker to be idle; for tests.
    bool waitForWorker(std::chrono::milliseconds bound);

    enum class LoadState { idle, loading, loaded, keyUnavailable };

    void startLoad();
    void cancelWait();
    void writePending();
    void enqueueWrite(std::vector<StoredEntry> records);
    // Makes the save again after `delay` unless another is waiting.
    void retryLater(std::vector<StoredEntry> records, std::chrono::seconds delay);
    void keepArrivedAtQuit(std::vector<StoredEntry> records);

    // This copy's history as last loaded or saved, set by the worker and
    // read by the writer at quit.
    struct Saved {
        std::mutex mutex;
        std::vector<StoredEntry> records;
        std::vector<StoredEntry> removedElsewhere;
    };
    static void publish(Saved& saved, const SealedHistoryFile& file);

    // Shared with the work under way, which may outlive the store at quit.
    std::shared_ptr<SecretStore> secrets_;
    std::shared_ptr<SealedHistoryFile> file_;
    // The worker's alone: the writer at quit opens the file with its own.
    std::shared_ptr<SealedHistoryFile> arrived_;
    QString arrivedPath_;
    QString lockPath_;
    std::shared_ptr<Saved> saved_ = std::make_shared<Saved>();
    Scheduler& scheduler_;
    std::unique_ptr<QThreadPool> worker_;
    // The records this copy's load took from the arrived file; the worker's alone.
    std::shared_ptr<std::vector<StoredEntry>> arrivedSeen_ =
        std::make_shared<std::vector<StoredEntry>>();
    // Writes the copies that arrived during a load still running at quit.
    std::unique_ptr<QThreadPool> quitWriter_;
    // Raised by each Clear; work and results from before it are dropped.
    std::shared_ptr<std::atomic<std::uint64_t>> generation_;
    LoadState loadState_ = LoadState::idle;
    LoadHandler loadHandler_;
    RemovedHandler removedHandler_;
    std::optional<std::vector<StoredEntry>> pending_;
    // The last list given to the worker to write.
    std::optional<std::vector<StoredEntry>> handed_;
    std::optional<Scheduler::TaskId> saveTask_;
    // When the save now waiting was first asked for.
    Scheduler::TimePoint waitingSince_;
    bool savesHeld_ = false;
    // Set by the flush for quitting: the one bound of the whole quit.
    std::optional<QDeadlineTimer> quitDeadline_;
};

} // namespace vellaro
