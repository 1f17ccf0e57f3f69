#pragma once

#include "platform/keptfiles/KeptFile.h"
#include "platform/keptfiles/KeptSaver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vellaro {

// The save of a JSON store that every copy of the program sharing the home
// writes, run off the main thread (KeptSaver). The store hands over the whole
// object it holds; the worker reads the file again under its save lock and
// lays over it what this copy changed since it last read or wrote the file
// (and what copies kept beside it at quit). The result is taken in on the
// main thread, with whatever the store changed meanwhile laid over it again.
// A file refused earlier is not read again: this copy's object is written,
// the write setting that file aside. Main thread.
class MergingJsonSave {
public:
    struct Format {
        QString name; // the file's name in the log
        QJsonDocument::JsonFormat layout = QJsonDocument::Indented;
        // On the worker: the file as the store would write it; none when it is
        // missing, and none with `problem` (the file refused) when it cannot be used.
        std::function<std::optional<QJsonObject>(KeptFile& file, QString* problem)> read;
        // On either thread: what `ours` changed since `base`, laid over `theirs`.
        std::function<QJsonObject(const QJsonObject& base, const QJsonObject& ours,
                                  const QJsonObject& theirs)>
            merge;
    };

    // Without a scheduler, a save the lock refused is retried on Qt's timers.
    MergingJsonSave(KeptFile file, Format format, Scheduler* scheduler = nullptr);
    // finish().
    ~MergingJsonSave();
    MergingJsonSave(const MergingJsonSave&) = delete;
    MergingJsonSave& operator=(const MergingJsonSave&) = delete;

    const QString& path() const { return saver_->path(); }

    // What the store read at load, and whether the file found was refused.
    void loaded(const QJsonObject& object, bool refused);
    // Saves `ours` soon, with any later save.
    void save(const QJsonObject& ours);
    // Called with what the store holds now when a save took in what other
    // copies saved.
    void setTakeIn(std::function<void(const QJsonObject&)> takeIn) { takeIn_ = std::move(takeIn); }
    // At quit: waits at most KeptSaver's bound; true when everything reached the file.
    bool finish();

private:
    friend class KeptSaverTestAccess;
    KeptSaver::Save snapshot();
    QByteArray leftOver() const;
    void saved(const QJsonObject& written, const QJsonObject& handed);

    Format format_;
    QJsonObject lastSynced_; // the file as this copy last read or wrote it
    QJsonObject latest_;     // what the store holds
    std::function<void(const QJsonObject&)> takeIn_;
    std::unique_ptr<KeptSaver> saver_;
};

} // namespace vellaro
