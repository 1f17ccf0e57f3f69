#pragma once

#include "features/clipboard/HistoryClearMark.h"
#include "features/clipboard/StoredEntry.h"
#include "platform/keptfiles/KeptFile.h"
#include "platform/secrets/SecretStore.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace vellaro {

// The file work of the clipboard history: reading, sealing, writing and
// deleting `clipboard.sealed`, and getting its key. A write keeps what other
// copies of the program sharing the home saved since, and what they removed
// stays removed (mergeHistories). Nothing is written or deleted without the
// file's lock. Every call blocks; one thread makes all of them, in order.
class SealedHistoryFile {
public:
    enum class LoadStatus {
        noFile, // missing or empty: no key is asked for
        loaded,
        keyUnavailable, // the file stays as it is and writes wait for the key
        rejected,       // it will not open: moved aside before the next write
    };
    struct LoadResult {
        LoadStatus status = LoadStatus::noFile;
        std::vector<StoredEntry> records;
    };
    // keyLate: the key's store is there but did not answer in time.
    // lockBusy: another copy kept the file's lock; nothing was written.
    enum class WriteStatus { written, keyUnavailable, keyLate, lockBusy, failed };

    // The longest wait for the lock that serialises creating the key; well
    // within the quit's bound.
    static constexpr std::chrono::milliseconds lockBound{2000};

    // 25 entries of 4 MiB images in Base64 fit well below this.
    static constexpr qint64 maximumSize = qint64(512) * 1024 * 1024;

    // `lockPath`: the file that serialises creating the key across processes.
    // A history that would seal to more than `limit` bytes is not written.
    // `clearMarkPath`: where a Clear is noted for the other copies (none for
    // a file that is not the history).
    SealedHistoryFile(QString filePath, SecretStore& secrets, QString lockPath,
                      qint64 limit = maximumSize, QString clearMarkPath = {});

    const QString& filePath() const { return file_.path(); }

    LoadResult load();
    // Saves this copy's history; `removedElsewhere` receives the records of
    // it that other copies removed, which it is to forget.
    WriteStatus write(const std::vector<StoredEntry>& records,
                      std::vector<StoredEntry>* removedElsewhere = nullptr);
    // The same with the key there is: none is made (the history's own write
    // makes it), so a quit never waits twice for the key's lock.
    WriteStatus writeWithExistingKey(const std::vector<StoredEntry>& records);
    // Moves what this file holds into `history` (another copy's records,
    // kept apart at its quit), then removes this file, all under this file's
    // lock, so what a copy adds meanwhile is never removed unread. Records
    // in `seen` were this copy's to keep or remove and are not moved again.
    WriteStatus handOverTo(SealedHistoryFile& history, const std::vector<StoredEntry>& seen);
    // Notes a Clear at `clearedAt` for the other copies, then deletes the
    // file and every copy moved aside. Without the lock only the note is
    // made (lockBusy): the next write takes out what it covers.
    WriteStatus clear(double clearedAt);
    // This copy's history as last loaded or saved.
    const std::vector<StoredEntry>& saved() const { return lastSaved_; }
    // Records other copies removed that this copy may still hold.
    const std::vector<StoredEntry>& removedElsewhere() const { return removedElsewhere_; }
    // When the history was last cleared, as last seen.
    std::optional<double> lastClear() const { return knownClear_; }

private:
    std::optional<QByteArray> existingKey(bool* unavailable);
    std::optional<QByteArray> createKey();
    WriteStatus writeSealed(const QByteArray& key, const std::vector<StoredEntry>& records);
    // The file as it is now, seen under its lock.
    struct OnDisk {
        const std::vector<StoredEntry>& records;
        // The file as this copy last read or wrote it: null when unknown or
        // when the file found is refused.
        const std::vector<StoredEntry>* lastSeen;
        // A Clear noted since this copy last looked.
        std::optional<double> newClear;
        // The last Clear noted.
        std::optional<double> clearedAt;
    };
    // Takes the lock, reads the file again unless it is as this copy left
    // it, and writes what `merged` makes of it (nothing when it gives none).
    WriteStatus
    writeOver(const std::function<std::optional<std::vector<StoredEntry>>(const OnDisk&)>& merged);
    // Deletes the copies of the file set aside, the lock held.
    void removeSetAside();
    // The file's identity, size and change time: what it was after this
    // copy's own write means nobody wrote it since.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        bool operator==(const Identity&) const = default;
    };
    std::optional<Identity> identity() const;
    // Lays `others` (less what is in `seen`) over what the file holds, as
    // another copy's save would, leaving this copy's own history as it was.
    WriteStatus absorb(const std::vector<StoredEntry>& others,
                       const std::vector<StoredEntry>& seen);
    // The key there is, made when there is none; empty with the status of
    // the failed write.
    std::optional<QByteArray> keyForWrite(WriteStatus* failure);
    // The history as saved now, by this copy or another; empty when there is
    // none, when it does not open (and then the file is refused), or when it
    // cannot be read at all (and then `unreadable` is set).
    std::optional<std::vector<StoredEntry>> readSealed(const QByteArray& key, bool* unreadable);
    // The same without refusing the file: `opens` is cleared when it does
    // not open.
    std::optional<std::vector<StoredEntry>> readOpened(const QByteArray& key, bool* unreadable,
                                                       bool* opens);

    KeptFile file_;
    HistoryClearMark clearMark_;
    SecretStore& secrets_;
    QString lockPath_;
    SecretStore::Status lastKeyStatus_ = SecretStore::Status::notFound;
    // This copy's own history as last loaded or saved (without what other
    // copies added to the file): what it removed since is what it held then
    // and does not hold now.
    std::vector<StoredEntry> lastSaved_;
    // The file as this copy last read or wrote it, and what it was then
    // (none: read it again).
    std::optional<std::vector<StoredEntry>> lastOnDisk_;
    std::optional<Identity> lastIdentity_;
    // This copy's records other copies removed, until it has forgotten them.
    std::vector<StoredEntry> removedElsewhere_;
    // The last Clear this copy saw noted.
    std::optional<double> knownClear_;
    // A Clear of this copy's whose file work waits for the lock.
    bool clearDue_ = false;
    bool lockBusySaid_ = false;
};

} // namespace vellaro
