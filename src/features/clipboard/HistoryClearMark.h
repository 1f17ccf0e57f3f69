#pragma once

#include "platform/keptfiles/KeptFile.h"

#include <QString>
#include <optional>

namespace vellaro {

// When the clipboard history was last cleared, in `clipboard-cleared.json`
// beside it: other copies sharing the home drop what was copied up to then
// from what they have not saved yet. Plain JSON holding a time (seconds
// since 2001 as records keep it): it tells nothing of what was copied, and
// versions that do not know it leave it alone. Blocking: the history's worker.
class HistoryClearMark {
public:
    explicit HistoryClearMark(QString path);

    // The last Clear's time; none when there was none or the file is not ours to read.
    std::optional<double> read();
    // Keeps the later of `clearedAt` and the time there.
    bool write(double clearedAt);

private:
    KeptFile file_;
};

} // namespace vellaro
