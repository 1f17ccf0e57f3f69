#pragma once

#include "platform/keptfiles/FileLock.h"
#include "platform/keptfiles/OwnedFile.h"
#include "platform/keptfiles/OwnedFileWriter.h"

#include <QString>

#include <memory>

namespace vellaro {

// One file the program keeps, as its store holds it: the path, the size
// limit, whether the file found there must be set aside before the next
// write, and what writers of it that are gone left beside it. Every store
// reads and writes through one, so none can skip a step.
class KeptFile {
public:
    KeptFile(QString path, qint64 limit) : path_(std::move(path)), limit_(limit) {}

    const QString& path() const { return path_; }
    qint64 limit() const { return limit_; }

    // Removes the temporaries of this file's writers that are gone, then
    // reads it (regular files only, bounded by the limit).
    OwnedFile::ReadResult read();

    // Taken around a save that reads the file again and writes it back
    // (`<file>.vellaro-lock`, beside it), so copies of the program sharing
    // a home save in turn. Waits a moment for another copy's save; empty
    // when that copy keeps it longer or the lock file cannot be made.
    std::optional<FileLock> lockForSave() const;

    // The file found cannot be used: it is the person's still, so it is set
    // aside (never written over) by the next write.
    void refuseFoundFile() { setAsideDue_ = true; }
    // The file was removed on purpose: nothing is left to set aside.
    void forgetRefusedFile() { setAsideDue_ = false; }
    // A refused file waits to be set aside: nothing in it is to be merged.
    bool hasRefusedFile() const { return setAsideDue_; }

    // Replaces the file whole, bounded by the limit. A refused file is first
    // moved aside, logged and told once; while it cannot be moved nothing is
    // written and `error` says why.
    bool write(const QByteArray& data, QString* error = nullptr);
    // The same for a file written piece by piece: a writer on the path, or
    // null with `error` when a refused file could not be moved aside.
    std::unique_ptr<OwnedFileWriter> writer(bool userOnly, QString* error = nullptr);

private:
    bool setAsideIfDue(QString* error);

    QString path_;
    qint64 limit_;
    bool setAsideDue_ = false;
};

} // namespace vellaro
