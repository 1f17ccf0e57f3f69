#include "features/clipboard/SealedHistoryFile.h"

#include "features/clipboard/HistoryMerge.h"
#include "features/clipboard/Logging.h"
#include "platform/clipboard/CopiedText.h"
#include "platform/crypto/Aead.h"
#include "platform/crypto/AeadSealer.h"
#include "platform/keptfiles/FileLock.h"
#include "platform/keptfiles/OwnedFile.h"
#include "platform/keptfiles/OwnedFileWriter.h"
#include "platform/secrets/SecretStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <utility>

namespace vellaro {

SealedHistoryFile::SealedHistoryFile(QString filePath, SecretStore& secrets, QString lockPath,
                                     qint64 limit, QString clearMarkPath)
    : file_(std::move(filePath), limit), clearMark_(std::move(clearMarkPath)), secrets_(secrets),
      lockPath_(std::move(lockPath)) {}

SealedHistoryFile::LoadResult SealedHistoryFile::load() {
    if (file_.path().isEmpty())
        return {LoadStatus::noFile, {}};
    // Clears noted before are in the file already.
    knownClear_ = clearMark_.read();
    // The same before and after the read: what was read is that file, which
    // the first save then need not read again.
    const std::optional<Identity> before = identity();
    const OwnedFile::ReadResult file = file_.read();
    if (file.status == OwnedFile::ReadStatus::missing ||
        (file.status == OwnedFile::ReadStatus::ok && file.data.isEmpty()))
        return {LoadStatus::noFile, {}};
    if (file.status == OwnedFile::ReadStatus::unreadable) {
        qCWarning(lcClipboardStore).noquote()
            << "Clipboard history unreadable; starting fresh:" << file.error;
        file_.refuseFoundFile();
        return {LoadStatus::rejected, {}};
    }
    const QByteArray& box = file.data;
    bool unavailable = false;
    const auto key = existingKey(&unavailable);
    if (unavailable)
        return {LoadStatus::keyUnavailable, {}};
    std::optional<std::vector<StoredEntry>> records;
    if (key) {
        if (const auto json = Aead::open(*key, box))
            records = StoredEntry::decodeList(*json);
    }
    if (!records) {
        // Also when the key is gone: nothing can open this file again.
        qCCritical(lcClipboardStore) << "Clipboard history unreadable; starting fresh";
        file_.refuseFoundFile();
        return {LoadStatus::rejected, {}};
    }
    for (StoredEntry& record : *records) {
        if (record.kind == StoredEntry::Kind::text && record.text)
            record.preview =
                CopiedText::leadingCharacters(*record.text, CopiedText::previewCharacters);
    }
    lastSaved_ = *records;
    lastOnDisk_ = *records;
    if (before && identity() == before)
        lastIdentity_ = before;
    return {LoadStatus::loaded, std::move(*records)};
}

std::optional<QByteArray> SealedHistoryFile::existingKey(bool* unavailable) {
    const SecretStore::Result result = secrets_.lookup();
    *unavailable = result.status != SecretStore::Status::found &&
                   result.status != SecretStore::Status::notFound;
    // Said when it begins, not again at every save while it lasts.
    const bool news = std::exchange(lastKeyStatus_, result.status) != result.status;
    if (result.status == SecretStore::Status::locked) {
        if (news)
            qCWarning(lcClipboardStore) << "Clipboard history key is locked; saves wait until "
                                           "it is unlocked";
        return std::nullopt;
    }
    if (*unavailable) {
        if (news)
            qCCritical(lcClipboardStore).noquote()
                << QStringLiteral("Secret store read failed (%1 unavailable)")
                       .arg(secrets_.backendName());
        return std::nullopt;
    }
    if (result.status == SecretStore::Status::notFound)
        return std::nullopt;
    if (result.secret.size() != Aead::keySize) {
        qCCritical(lcClipboardStore).noquote()
            << QStringLiteral("Secret store read failed (a key of %1 bytes)")
                   .arg(result.secret.size());
        return std::nullopt;
    }
    return result.secret;
}

std::optional<QByteArray> SealedHistoryFile::createKey() {
    // The Secret Service replaces an item with the same attributes: two
    // creators at once would each seal under a key only one of them keeps.
    // Older copies take the same flock on the same file, so they take turns
    // with this one. Without a lock path, creators are not serialised.
    std::optional<FileLock> lock;
    if (!lockPath_.isEmpty()) {
        QDir().mkpath(QFileInfo(lockPath_).absolutePath());
        lock = FileLock::take(lockPath_, lockBound);
        if (!lock) {
            qCWarning(lcClipboardStore).noquote()
                << "Another process holds" << lockPath_
                << "(or it is no file of ours); the clipboard history is kept in memory for "
                   "the next save";
            return std::nullopt;
        }
    }
    bool unavailable = false;
    if (auto key = existingKey(&unavailable))
        return key;
    if (unavailable)
        return std::nullopt;
    const auto fresh = Aead::randomBytes(Aead::keySize);
    const SecretStore::Result added =
        fresh ? secrets_.add(*fresh) : SecretStore::Result{SecretStore::Status::unavailable, {}};
    if (added.status == SecretStore::Status::locked) {
        if (std::exchange(lastKeyStatus_, added.status) != added.status)
            qCWarning(lcClipboardStore) << "Clipboard history key is locked; saves wait until "
                                           "it is unlocked";
        return std::nullopt;
    }
    if (added.status != SecretStore::Status::found || added.secret.size() != Aead::keySize) {
        qCCritical(lcClipboardStore).noquote()
            << QStringLiteral("Secret store key creation failed (%1)").arg(secrets_.backendName());
        return std::nullopt;
    }
    return added.secret;
}

std::optional<QByteArray> SealedHistoryFile::keyForWrite(WriteStatus* failure) {
    if (file_.path().isEmpty()) {
        qCCritical(lcClipboardStore) << "Clipboard history write failed: no data folder";
        *failure = WriteStatus::failed;
        return std::nullopt;
    }
    bool unavailable = false;
    auto key = existingKey(&unavailable);
    if (!key && !unavailable)
        key = createKey();
    if (!key) {
        qCCritical(lcClipboardStore) << "Clipboard history save failed";
        *failure = lastKeyStatus_ == SecretStore::Status::noAnswer ? WriteStatus::keyLate
                                                                   : WriteStatus::keyUnavailable;
    }
    return key;
}

SealedHistoryFile::WriteStatus
SealedHistoryFile::write(const std::vector<StoredEntry>& records,
                         std::vector<StoredEntry>* removedElsewhere) {
    std::optional<MergedHistory> result;
    const WriteStatus status = writeOver([&](const OnDisk& onDisk) {
        result = mergeHistories({lastSaved_, records, onDisk.lastSeen, onDisk.records,
                                 removedElsewhere_, onDisk.newClear});
        return std::optional(result->records);
    });
    if (status == WriteStatus::written) {
        lastSaved_ = std::move(result->kept);
        // Until this copy's history no longer holds them.
        removedElsewhere_ = result->removedElsewhere;
        if (removedElsewhere)
            *removedElsewhere = std::move(result->removedElsewhere);
    }
    return status;
}

SealedHistoryFile::WriteStatus
SealedHistoryFile::writeWithExistingKey(const std::vector<StoredEntry>& records) {
    bool unavailable = false;
    if (!existingKey(&unavailable))
        return unavailable ? WriteStatus::keyUnavailable : WriteStatus::failed;
    return write(records);
}

SealedHistoryFile::WriteStatus SealedHistoryFile::absorb(const std::vector<StoredEntry>& others,
                                                         const std::vector<StoredEntry>& seen) {
    return writeOver([&](const OnDisk& onDisk) -> std::optional<std::vector<StoredEntry>> {
        // Kept apart at another copy's quit, perhaps before a Clear here.
        std::vector<StoredEntry> arrived = recordsNotAmong(others, seen);
        std::erase_if(arrived, [&](const StoredEntry& record) {
            return onDisk.clearedAt && record.copiedAt <= *onDisk.clearedAt;
        });
        if (arrived.empty())
            return std::nullopt;
        return mergeHistories({{}, onDisk.records, nullptr, arrived, {}, std::nullopt}).records;
    });
}

SealedHistoryFile::WriteStatus SealedHistoryFile::writeOver(
    const std::function<std::optional<std::vector<StoredEntry>>(const OnDisk&)>& merged) {
    WriteStatus failure = WriteStatus::failed;
    const auto key = keyForWrite(&failure);
    if (!key)
        return failure;
    // A file another copy saved since is read before the lock is taken,
    // and used under it if it is still that file: that copy's next save
    // waits for this one only while it merges and writes.
    std::optional<std::vector<StoredEntry>> early;
    std::optional<Identity> earlyIdentity;
    if (const std::optional<Identity> now = identity();
        now && !file_.hasRefusedFile() && !(lastOnDisk_ && lastIdentity_ == now)) {
        bool unreadable = false;
        bool opens = true;
        early = readOpened(*key, &unreadable, &opens);
        if (early && identity() == now)
            earlyIdentity = now;
        else
            early.reset();
    }
    // Another copy on another display records into the same file: what it
    // saved since is kept, under the lock so that neither saves in between.
    // Without the lock nothing is written: the history waits in memory.
    QDir().mkpath(QFileInfo(file_.path()).absolutePath());
    const auto lock = file_.lockForSave();
    if (!lock) {
        if (!std::exchange(lockBusySaid_, true))
            qCWarning(lcClipboardStore).noquote()
                << "The lock of" << file_.path()
                << "is held by another copy or cannot be had; the clipboard history is kept "
                   "in memory for the next save";
        return WriteStatus::lockBusy;
    }
    lockBusySaid_ = false;
    // A Clear made while another copy held the lock: what the file holds
    // from before it goes by the merge below, the copies set aside now.
    if (std::exchange(clearDue_, false))
        removeSetAside();
    const std::optional<double> clearedAt = clearMark_.read();
    const std::optional<double> newClear =
        clearedAt != knownClear_ ? clearedAt : std::optional<double>();
    // A refused file, or one that no longer opens, is set aside by the
    // write, never merged nor written over. One as this copy left it is
    // not read again.
    const std::optional<Identity> before = identity();
    const bool unchanged = lastOnDisk_ && lastIdentity_ && lastIdentity_ == before;
    std::optional<std::vector<StoredEntry>> read;
    if (!unchanged && early && earlyIdentity == before) {
        read = std::move(early);
    } else if (!unchanged && !file_.hasRefusedFile()) {
        bool unreadable = false;
        read = readSealed(*key, &unreadable);
        if (unreadable) {
            // Past this copy's limit, or not to be read now: not to be
            // replaced unread either. The history waits in memory.
            qCCritical(lcClipboardStore) << "Clipboard history save failed: the file on disk "
                                            "cannot be read again, so it is left as it is";
            return WriteStatus::failed;
        }
    }
    const bool refused = file_.hasRefusedFile();
    static const std::vector<StoredEntry> none;
    const std::vector<StoredEntry>& onDisk = unchanged ? *lastOnDisk_ : read ? *read : none;
    const std::optional<std::vector<StoredEntry>> next =
        merged({onDisk, refused || !lastOnDisk_ ? nullptr : &*lastOnDisk_, newClear, clearedAt});
    if (!next) {
        // Nothing to write: what was read is what is there.
        if (!unchanged && !refused) {
            lastOnDisk_ = onDisk;
            lastIdentity_ = identity() == before ? before : std::nullopt;
        }
        return WriteStatus::written;
    }
    const WriteStatus status = writeSealed(*key, *next);
    if (status == WriteStatus::written) {
        lastOnDisk_ = *next;
        lastIdentity_ = identity();
        knownClear_ = clearedAt;
    }
    return status;
}

SealedHistoryFile::WriteStatus SealedHistoryFile::clear(double clearedAt) {
    if (file_.path().isEmpty())
        return WriteStatus::written;
    // Noted first: a copy that saves before the file goes drops what was
    // copied until now all the same.
    clearMark_.write(clearedAt);
    lastSaved_.clear();
    removedElsewhere_.clear();
    const auto lock = file_.lockForSave();
    if (!lock) {
        // The next save takes out of the file what the note covers; until
        // then nothing is deleted under another copy's save.
        clearDue_ = true;
        return WriteStatus::lockBusy;
    }
    QFile::remove(file_.path());
    removeSetAside();
    lastOnDisk_ = std::vector<StoredEntry>{};
    lastIdentity_.reset();
    knownClear_ = clearMark_.read();
    return WriteStatus::written;
}

void SealedHistoryFile::removeSetAside() {
    const QFileInfo info(file_.path());
    QDir folder = info.absoluteDir();
    const QStringList aside =
        folder.entryList({info.fileName() + QStringLiteral(".rejected-*")}, QDir::Files);
    for (const QString& name : aside)
        folder.remove(name);
    file_.forgetRefusedFile();
}

std::optional<SealedHistoryFile::Identity> SealedHistoryFile::identity() const {
    struct stat info {};
    if (::stat(QFile::encodeName(file_.path()).constData(), &info) != 0)
        return std::nullopt;
    return Identity{info.st_dev, info.st_ino, qint64(info.st_size),
                    qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

SealedHistoryFile::WriteStatus SealedHistoryFile::handOverTo(SealedHistoryFile& history,
                                                             const std::vector<StoredEntry>& seen) {
    // Nearly always so: the key and the lock are not asked for then.
    if (file_.path().isEmpty() || file_.hasRefusedFile() || !QFileInfo::exists(file_.path()))
        return WriteStatus::written; // nothing here that could be handed over
    bool unavailable = false;
    const auto key = existingKey(&unavailable);
    if (!key)
        return unavailable ? WriteStatus::keyUnavailable : WriteStatus::written;
    const auto lock = file_.lockForSave();
    if (!lock)
        return WriteStatus::lockBusy;
    bool unreadable = false;
    const std::optional<std::vector<StoredEntry>> held = readSealed(*key, &unreadable);
    if (unreadable)
        return WriteStatus::failed;
    if (!held)
        return WriteStatus::written; // none, or refused: left for its own write to set aside
    const WriteStatus status = history.absorb(*held, seen);
    if (status == WriteStatus::written) {
        QFile::remove(file_.path());
        lastSaved_.clear();
    }
    return status;
}

std::optional<std::vector<StoredEntry>> SealedHistoryFile::readSealed(const QByteArray& key,
                                                                      bool* unreadable) {
    bool opens = true;
    auto records = readOpened(key, unreadable, &opens);
    if (!opens) {
        // Another copy's key, records of a newer version, a torn file: what
        // is there may be someone's history still, so the write sets it aside.
        qCCritical(lcClipboardStore)
            << "The clipboard history on disk no longer opens; it is set aside before this "
               "copy's history is written";
        file_.refuseFoundFile();
    }
    return records;
}

std::optional<std::vector<StoredEntry>>
SealedHistoryFile::readOpened(const QByteArray& key, bool* unreadable, bool* opens) {
    const OwnedFile::ReadResult file = file_.read();
    if (file.status == OwnedFile::ReadStatus::unreadable)
        *unreadable = true;
    if (file.status != OwnedFile::ReadStatus::ok || file.data.isEmpty())
        return std::nullopt;
    std::optional<std::vector<StoredEntry>> records;
    if (const auto json = Aead::open(key, file.data))
        records = StoredEntry::decodeList(*json);
    *opens = records.has_value();
    return records;
}

SealedHistoryFile::WriteStatus
SealedHistoryFile::writeSealed(const QByteArray& key, const std::vector<StoredEntry>& records) {
    const QString folder = QFileInfo(file_.path()).absolutePath();
    AeadSealer sealer;
    if (!sealer.start(key)) {
        qCCritical(lcClipboardStore) << "Clipboard history save failed";
        return WriteStatus::failed;
    }
    if (!QDir().mkpath(folder)) {
        qCCritical(lcClipboardStore).noquote()
            << "Clipboard history write failed: cannot create the folder" << folder;
        return WriteStatus::failed;
    }
    QString error;
    const std::unique_ptr<OwnedFileWriter> writer = file_.writer(true, &error);
    if (!writer) {
        qCCritical(lcClipboardStore).noquote() << "Clipboard history write failed:" << error;
        return WriteStatus::failed;
    }
    OwnedFileWriter& file = *writer;
    // Sealed and written piece by piece: the history is never whole in
    // memory a second or third time.
    bool sealed = true;
    bool written = file.write(sealer.nonce());
    QByteArray ciphertext;
    StoredEntry::encodeList(records, [&](const char* data, qsizetype size) {
        if (!sealed || !written)
            return;
        ciphertext.resize(size);
        sealed = sealer.update(data, size, ciphertext.data());
        written = sealed && file.write(ciphertext);
    });
    if (sealed && written) {
        const auto tag = sealer.finish();
        sealed = tag.has_value();
        if (sealed && file.write(*tag) && file.replace())
            return WriteStatus::written;
    }
    if (!sealed)
        qCCritical(lcClipboardStore) << "Clipboard history save failed";
    else
        qCCritical(lcClipboardStore).noquote()
            << "Clipboard history write failed:" << file.errorString();
    return WriteStatus::failed;
}

} // namespace vellaro
