#pragma once

#include "features/clipboard/StoredEntry.h"

#include <optional>
#include <vector>

namespace vellaro {

// The clipboard history one copy of the program saves, laid over what other
// copies sharing the home (each recording its own display's clipboard)
// saved in the same file since. A record is one copy: what was copied and
// when; two records of the same content are one entry, this copy's.
//
// What this copy removed (or let go past its retention) since its last save
// stays removed from the file; what another copy removed from the file since
// this one last read or wrote it stays removed from this copy's history; a
// Clear in another copy removes whatever was copied before it. So the file
// holds at most what the copies' histories hold together.
//
// The order is the order copies were made: each list keeps its own, and the
// other copies' records go in among this copy's by the time they were
// copied, never by sorting a list, so a clock set back does not make a new
// copy the oldest.
struct HistorySides {
    // This copy's history as last saved or loaded, and as it is now.
    const std::vector<StoredEntry>& lastOurs;
    const std::vector<StoredEntry>& ours;
    // The file as this copy last read or wrote it; null when not known.
    const std::vector<StoredEntry>* lastOnDisk;
    const std::vector<StoredEntry>& onDisk;
    // Records of this copy's that other copies removed before.
    const std::vector<StoredEntry>& removedElsewhere;
    // A Clear in another copy this copy had not seen: what was copied up to
    // then goes.
    std::optional<double> clearedUpTo;
};

struct MergedHistory {
    // What the file holds next.
    std::vector<StoredEntry> records;
    // This copy's history less what others removed: its history as saved.
    std::vector<StoredEntry> kept;
    // This copy's records that others removed, for it to forget.
    std::vector<StoredEntry> removedElsewhere;
};

MergedHistory mergeHistories(const HistorySides& sides);

// For each of `records`, whether the same record (content and time) is
// among `among`.
std::vector<bool> recordsAmong(const std::vector<StoredEntry>& records,
                               const std::vector<StoredEntry>& among);

// `records` less those among `among`, in their order.
std::vector<StoredEntry> recordsNotAmong(const std::vector<StoredEntry>& records,
                                         const std::vector<StoredEntry>& among);

} // namespace vellaro
