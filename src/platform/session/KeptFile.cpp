#include "platform/session/KeptFile.h"

namespace vellaro {

std::optional<FileLock> KeptFile::lockForSave() const {
    // Longer than any save takes; a stopped copy holding it costs no more.
    constexpr std::chrono::seconds patience{2};
    return FileLock::take(path_ + QStringLiteral(".vellaro-lock"), patience);
}

OwnedFile::ReadResult KeptFile::read() {
    OwnedFile::removeStaleTemporaries(path_);
    return OwnedFile::read(path_, limit_);
}

KeptFile::SetAside KeptFile::setAsideIfDue() {
    SetAside result;
    if (!setAsideDue_)
        return result;
    if (OwnedFile::exists(path_)) {
        result.movedTo = OwnedFile::moveAside(path_, &result.error);
        result.done = !result.movedTo.isEmpty();
    }
    setAsideDue_ = !result.done;
    return result;
}

} // namespace vellaro
