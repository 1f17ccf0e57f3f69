#pragma once

#include "platform/session/FileLock.h"
#include "platform/session/OwnedFile.h"

#include <QString>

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
    // aside (never written over) before the next write.
    void refuseFoundFile() { setAsideDue_ = true; }
    // The file was removed on purpose: nothing is left to set aside.
    void forgetRefusedFile() { setAsideDue_ = false; }

    struct SetAside {
        bool done = true; // false: the refused file is still there; write nothing
        QString movedTo;  // where it went, when it was moved now
        QString error;
    };
    // Called before every write: moves a refused file aside, once.
    SetAside setAsideIfDue();

private:
    QString path_;
    qint64 limit_;
    bool setAsideDue_ = false;
};

} // namespace vellaro
