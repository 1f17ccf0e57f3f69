#pragma once

#include "features/clipboard/StoredEntry.h"
#include "platform/keptfiles/KeptFile.h"
#include "platform/secrets/SecretStore.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace vellaro {

// The file work of the clipboard history: reading, sealing, writing and
// deleting `clipboard.sealed`, and getting its key. A write keeps what other
// copies of the program sharing the home saved since (mergeHistories). Every call blocks; one
// worker thread makes all of them, in order.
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
    enum class WriteStatus { written, keyUnavailable, keyLate, failed };

    // The longest wait for the lock that serialises creating the key; well
    // within the quit's bound.
    static constexpr std::chrono::milliseconds lockBound{2000};

    // 25 entries of 4 MiB images in Base64 fit well below this.
    static constexpr qint64 maximumSize = qint64(512) * 1024 * 1024;

    // `lockPath`: the file that serialises creating the key across processes.
    // A history that would seal to more than `limit` bytes is not written.
    SealedHistoryFile(QString filePath, SecretStore& secrets, QString lockPath,
                      qint64 limit = maximumSize);

    const QString& filePath() const { return file_.path(); }

    LoadResult load();
    WriteStatus write(const std::vector<StoredEntry>& records);
    // Moves what this file holds into `history` (another copy's records,
    // kept apart at its quit), then removes this file, all under this file's
    // lock, so what a copy adds meanwhile is never removed unread. Records
    // in `seen` were this copy's to keep or remove and are not moved again.
    WriteStatus handOverTo(SealedHistoryFile& history, const std::vector<StoredEntry>& seen);
    // Deletes the file and every copy moved aside.
    void clear();

private:
    std::optional<QByteArray> existingKey(bool* unavailable);
    std::optional<QByteArray> createKey();
    WriteStatus writeSealed(const QByteArray& key, const std::vector<StoredEntry>& records);
    // Reads the file again under its lock and writes what `merged` makes of
    // what is there (none when missing or refused).
    WriteStatus writeOver(const std::function<std::vector<StoredEntry>(
                              const std::optional<std::vector<StoredEntry>>&)>& merged);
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

    KeptFile file_;
    SecretStore& secrets_;
    QString lockPath_;
    SecretStore::Status lastKeyStatus_ = SecretStore::Status::notFound;
    // This copy's own history as last loaded or saved (without what other
    // copies added to the file): what it removed since is what it held then
    // and does not hold now.
    std::vector<StoredEntry> lastSaved_;
};

} // namespace vellaro
