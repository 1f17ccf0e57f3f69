#pragma once

#include "features/clipboard/StoredEntry.h"

#include <vector>

namespace vellaro {

// The clipboard history one copy of the program saves, laid over what other
// copies sharing the home (each recording its own display's clipboard)
// saved in the same file since: what this copy removed (or let go past its
// retention) stays removed, what the others recorded stays, newest first.
// So the file holds at most what the copies' histories hold together. A
// record is known by what was copied, not when.
std::vector<StoredEntry> mergeHistories(const std::vector<StoredEntry>& lastSaved,
                                        const std::vector<StoredEntry>& ours,
                                        const std::vector<StoredEntry>& onDisk);

} // namespace vellaro
