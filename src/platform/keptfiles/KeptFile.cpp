/*
 * Every read first clears stale temporaries. Every write, whole or piece by piece, goes through
 * setAsideIfDue, which moves a refused file aside before OwnedFile replaces it.
 */
#include "platform/keptfiles/KeptFile.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace vellaro {

namespace {

Q_LOGGING_CATEGORY(lcKeptFile, "vellaro.persistence")

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

} // namespace

std::optional<FileLock> KeptFile::lockForSave() const {
    // Longer than any save takes; a stopped copy holding it costs no more.
    constexpr std::chrono::seconds patience{2};
    return FileLock::take(path_ + QStringLiteral(".vellaro-lock"), patience);
}

OwnedFile::ReadResult KeptFile::read() {
    OwnedFile::removeStaleTemporaries(path_);
    return OwnedFile::read(path_, limit_);
}

bool KeptFile::write(const QByteArray& data, QString* error) {
    // Short-circuits: when the refused file cannot be moved aside, nothing is written and `error`
    // keeps the move's reason.
    return setAsideIfDue(error) && OwnedFile::write(path_, data, limit_, error);
}

std::unique_ptr<OwnedFileWriter> KeptFile::writer(bool userOnly, QString* error) {
    if (!setAsideIfDue(error))
        return nullptr;
    return std::make_unique<OwnedFileWriter>(path_, limit_, userOnly);
}

bool KeptFile::setAsideIfDue(QString* error) {
    // With no file at the path there is nothing to move, so the flag is cleared. It stays set only
    // while a move fails, so the next write tries again.
    if (!setAsideDue_ || !OwnedFile::exists(path_)) {
        setAsideDue_ = false;
        return true;
    }
    QString why;
    const QString movedTo = OwnedFile::moveAside(path_, &why);
    // An empty path from moveAside means the move failed.
    if (movedTo.isEmpty()) {
        setError(error, QStringLiteral("the file to keep could not be moved aside: ") + why);
        return false;
    }
    setAsideDue_ = false;
    qCWarning(lcKeptFile).noquote()
        << "Moved the rejected" << QFileInfo(path_).fileName() << "aside to" << movedTo;
    return true;
}

} // namespace vellaro
