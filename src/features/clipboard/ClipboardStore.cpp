#include "features/clipboard/ClipboardStore.h"

#include "features/clipboard/HistoryMerge.h"
#include "features/clipboard/Logging.h"
#include "features/clipboard/SealedHistoryFile.h"
#include "platform/keptfiles/UserFolders.h"
#include "platform/secrets/PinnedSecretStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>

namespace vellaro {

ClipboardStore::ClipboardStore(const QString& folder, std::unique_ptr<SecretStore> secrets,
                               const QString& lockPath, Scheduler& scheduler, QObject* parent)
    : QObject(parent), secrets_(std::move(secrets)),
      // Without a data folder there is nowhere to keep the history.
      file_(std::make_shared<SealedHistoryFile>(
          folder.isEmpty() ? QString() : folder + QStringLiteral("/clipboard.sealed"), *secrets_,
          lockPath, SealedHistoryFile::maximumSize,
          folder.isEmpty() ? QString() : folder + QStringLiteral("/clipboard-cleared.json"))),
      arrivedPath_(folder.isEmpty() ? QString()
                                    : folder + QStringLiteral("/clipboard-arrived.sealed")),
      lockPath_(lockPath), scheduler_(scheduler), worker_(std::make_unique<QThreadPool>()),
      generation_(std::make_shared<std::atomic<std::uint64_t>>(0)) {
    arrived_ = std::make_shared<SealedHistoryFile>(arrivedPath_, *secrets_, lockPath_);
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    worker_->setMaxThreadCount(1);
    worker_->setExpiryTimeout(-1);
    if (auto* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { flushForQuit(); });
}

ClipboardStore::~ClipboardStore() {
    if (saveTask_)
        scheduler_.cancel(*saveTask_);
    // A call that never returns must not hold the quit: its thread is left
    // to the end of the process (the work holds only what it shares). After
    // a flush the quit's one bound is what is left of the flush's.
    const QDeadlineTimer deadline = quitDeadline_.value_or(QDeadlineTimer(quitBound));
    for (std::unique_ptr<QThreadPool>* pool : {&quitWriter_, &worker_}) {
        if (*pool && !(*pool)->waitForDone(int(deadline.remainingTime()))) {
            qCWarning(lcClipboardStore)
                << "Clipboard history worker still busy; not waiting for it";
            (void)pool->release();
        }
    }
}

std::unique_ptr<ClipboardStore> ClipboardStore::makeDefault(Scheduler& scheduler) {
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString lockPath =
        runtime.isEmpty() ? QString() : runtime + QStringLiteral("/vellaro-clipboard-key.lock");
    return std::make_unique<ClipboardStore>(dataFolder(), PinnedSecretStore::clipboardHistoryKey(),
                                            lockPath, scheduler);
}

QString ClipboardStore::filePath() const {
    return file_->filePath();
}

void ClipboardStore::load(LoadHandler handler) {
    loadHandler_ = std::move(handler);
    startLoad();
}

void ClipboardStore::startLoad() {
    if (loadState_ == LoadState::loading)
        return;
    loadState_ = LoadState::loading;
    const std::uint64_t generation = *generation_;
    QPointer<ClipboardStore> self(this);
    worker_->start([self, file = file_, arrived = arrived_, seen = arrivedSeen_, secrets = secrets_,
                    saved = saved_, generation] {
        auto result = std::make_shared<SealedHistoryFile::LoadResult>(file->load());
        publish(*saved, *file);
        // Copies kept at a quit that came before this load ended: newer than
        // the history, unless the history's write ended too.
        bool arrivedHeld = false;
        if (result->status != SealedHistoryFile::LoadStatus::keyUnavailable) {
            SealedHistoryFile::LoadResult more = arrived->load();
            *seen = more.records;
            // Also kept apart before a Clear (in any copy): not to come back.
            more.records = recordsNotAmong(more.records, result->records);
            std::erase_if(more.records, [cleared = file->lastClear()](const StoredEntry& record) {
                return cleared && record.copiedAt <= *cleared;
            });
            arrivedHeld = !more.records.empty();
            result->records.insert(result->records.begin(),
                                   std::make_move_iterator(more.records.begin()),
                                   std::make_move_iterator(more.records.end()));
        }
        QMetaObject::invokeMethod(
            self.data(),
            [self, result, generation, arrivedHeld] {
                if (!self || generation != *self->generation_)
                    return; // cleared meanwhile: the loaded history is gone
                if (result->status == SealedHistoryFile::LoadStatus::keyUnavailable) {
                    self->loadState_ = LoadState::keyUnavailable;
                    return;
                }
                self->loadState_ = LoadState::loaded;
                // A save still waiting holds a list made without the history.
                const bool held = std::exchange(self->savesHeld_, false) ||
                                  self->pending_.has_value() || arrivedHeld;
                if (self->loadHandler_)
                    self->loadHandler_(std::move(result->records), held);
                // A handler that did not save the merged list: write what was held.
                if (held && !self->saveTask_)
                    self->writePending();
            },
            Qt::QueuedConnection);
    });
}

void ClipboardStore::save(std::vector<StoredEntry> records) {
    pending_ = std::move(records);
    const Scheduler::TimePoint now = scheduler_.now();
    if (saveTask_)
        scheduler_.cancel(*saveTask_);
    else
        waitingSince_ = now;
    const Scheduler::Duration delay =
        std::clamp<Scheduler::Duration>(waitingSince_ + saveLongestWait - now, {}, saveDelay);
    saveTask_ = scheduler_.schedule(delay, [this] {
        saveTask_.reset();
        writePending();
    });
}

void ClipboardStore::writePending() {
    if (!pending_)
        return;
    switch (loadState_) {
    case LoadState::idle:
    case LoadState::loading:
        savesHeld_ = true;
        return;
    case LoadState::keyUnavailable:
        // The history on disk is still unread: ask for the key again, and
        // write once it has been read and merged.
        savesHeld_ = true;
        startLoad();
        return;
    case LoadState::loaded:
        break;
    }
    enqueueWrite(std::move(*pending_));
    pending_.reset();
}

void ClipboardStore::enqueueWrite(std::vector<StoredEntry> records) {
    const std::uint64_t generation = *generation_;
    QPointer<ClipboardStore> self(this);
    handed_ = records;
    auto list = std::make_shared<const std::vector<StoredEntry>>(std::move(records));
    worker_->start([self, file = file_, arrived = arrived_, seen = arrivedSeen_, secrets = secrets_,
                    saved = saved_, generations = generation_, generation, list] {
        if (generation != *generations)
            return;
        // What another copy kept apart at its quit goes into the history
        // before its file goes; what this copy loaded from there is in
        // `list` already, or was removed by the person since.
        if (arrived->handOverTo(*file, *seen) == SealedHistoryFile::WriteStatus::written)
            seen->clear();
        auto removed = std::make_shared<std::vector<StoredEntry>>();
        const auto status = file->write(*list, removed.get());
        if (status == SealedHistoryFile::WriteStatus::written)
            publish(*saved, *file);
        if (!removed->empty()) {
            QMetaObject::invokeMethod(
                self.data(),
                [self, generation, removed] {
                    if (self && generation == *self->generation_ && self->removedHandler_)
                        self->removedHandler_(std::move(*removed));
                },
                Qt::QueuedConnection);
        }
        using Status = SealedHistoryFile::WriteStatus;
        if (status != Status::keyUnavailable && status != Status::keyLate &&
            status != Status::lockBusy)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation, list, status] {
                if (!self || generation != *self->generation_)
                    return;
                // A slow key store or another copy's lock is tried again; a
                // locked key store waits for the next save.
                if (status == Status::keyUnavailable) {
                    if (!self->pending_)
                        self->pending_ = *list;
                    return;
                }
                self->retryLater(*list,
                                 status == Status::lockBusy ? lockRetryDelay : keyRetryDelay);
            },
            Qt::QueuedConnection);
    });
}

void ClipboardStore::retryLater(std::vector<StoredEntry> records, std::chrono::seconds delay) {
    // A newer list waiting holds this one's copies.
    if (!pending_)
        pending_ = std::move(records);
    if (saveTask_)
        return;
    QPointer<ClipboardStore> self(this);
    waitingSince_ = scheduler_.now();
    saveTask_ = scheduler_.schedule(delay, [self] {
        if (!self)
            return;
        self->saveTask_.reset();
        self->writePending();
    });
}

void ClipboardStore::publish(Saved& saved, const SealedHistoryFile& file) {
    std::lock_guard lock(saved.mutex);
    saved.records = file.saved();
    saved.removedElsewhere = file.removedElsewhere();
}

void ClipboardStore::clear(const QDateTime& at) {
    ++*generation_;
    if (saveTask_)
        scheduler_.cancel(*saveTask_);
    saveTask_.reset();
    pending_.reset();
    handed_.reset();
    savesHeld_ = false;
    // Whatever was stored is gone now: nothing is left to load and merge.
    loadState_ = LoadState::loaded;
    const std::uint64_t generation = *generation_;
    QPointer<ClipboardStore> self(this);
    worker_->start([self, file = file_, arrived = arrived_, seen = arrivedSeen_, secrets = secrets_,
                    saved = saved_, generation,
                    clearedAt = StoredEntry::secondsSinceReference(at)] {
        const auto status = file->clear(clearedAt);
        publish(*saved, *file);
        // What another copy kept apart goes too, but for what it copied
        // after the Clear.
        seen->clear();
        arrived->handOverTo(*file, *seen);
        if (status != SealedHistoryFile::WriteStatus::lockBusy)
            return;
        // Another copy is saving: the next save of this one, an empty one
        // if none comes sooner, takes out what the Clear covers.
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation] {
                if (self && generation == *self->generation_)
                    self->retryLater({}, lockRetryDelay);
            },
            Qt::QueuedConnection);
    });
}

void ClipboardStore::cancelWait() {
    if (saveTask_) {
        scheduler_.cancel(*saveTask_);
        saveTask_.reset();
    }
}

void ClipboardStore::flushForQuit(std::chrono::milliseconds bound) {
    quitDeadline_ = QDeadlineTimer(bound);
    const QDeadlineTimer deadline = *quitDeadline_;
    cancelWait();
    // A history not read yet is read and merged first: a write before that
    // would replace it with the copies made since the start.
    if (pending_ && loadState_ == LoadState::keyUnavailable) {
        savesHeld_ = true;
        startLoad();
    }
    if (loadState_ == LoadState::loading) {
        // Two thirds of the bound for the load, the rest for what arrived meanwhile.
        worker_->waitForDone(int(deadline.remainingTime() * 2 / 3));
        // Its result waits in the event queue, which does not run again.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        cancelWait();
    }
    // Also a list whose write found no key: this is its last chance. What
    // it adds to the last finished save is also sealed apart at once, small
    // and quick, for the case its write does not end in time (a large
    // history, another copy's lock).
    if (loadState_ == LoadState::loaded) {
        writePending();
        if (handed_)
            keepArrivedAtQuit(*handed_);
    } else if (loadState_ == LoadState::loading && pending_) {
        keepArrivedAtQuit(std::move(*pending_));
        pending_.reset();
    }
    if (quitWriter_ && !quitWriter_->waitForDone(int(deadline.remainingTime())))
        qCWarning(lcClipboardStore) << "The copies kept apart at quit are still being written";
    if (!worker_->waitForDone(int(deadline.remainingTime())))
        qCWarning(lcClipboardStore) << "Clipboard history still being written at quit";
}

void ClipboardStore::keepArrivedAtQuit(std::vector<StoredEntry> records) {
    // The worker may still be reading or writing the history: the copies no
    // finished save holds are sealed apart, through this thread's own view
    // of that file.
    quitWriter_ = std::make_unique<QThreadPool>();
    quitWriter_->setMaxThreadCount(1);
    auto list = std::make_shared<std::vector<StoredEntry>>(std::move(records));
    quitWriter_->start([path = arrivedPath_, lockPath = lockPath_, secrets = secrets_,
                        saved = saved_, list] {
        std::vector<StoredEntry> unsaved;
        {
            std::lock_guard lock(saved->mutex);
            unsaved =
                recordsNotAmong(recordsNotAmong(*list, saved->records), saved->removedElsewhere);
        }
        if (unsaved.empty())
            return;
        // Laid over what is there: copies kept at an earlier such quit stay.
        SealedHistoryFile arrived(path, *secrets, lockPath);
        arrived.writeWithExistingKey(unsaved);
    });
}

bool ClipboardStore::waitForWorker(std::chrono::milliseconds bound) {
    return worker_->waitForDone(int(bound.count()));
}

} // namespace vellaro
