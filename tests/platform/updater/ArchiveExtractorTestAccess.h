#pragma once

// The entry checks on their own, for the fuzzer; the extractor names this its
// friend.

#include "platform/updater/ArchiveExtractor.h"

namespace vellaro {

struct ArchiveExtractorTestAccess {
    static QString checkEntries(QByteArrayView archiveBytes) {
        return ArchiveExtractor::checkEntries(archiveBytes);
    }
};

} // namespace vellaro
