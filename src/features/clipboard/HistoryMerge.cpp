#include "features/clipboard/HistoryMerge.h"

#include <algorithm>

namespace vellaro {

namespace {

bool sameCopy(const StoredEntry& a, const StoredEntry& b) {
    return a.kind == b.kind && a.text == b.text && a.paths == b.paths &&
           a.imageType == b.imageType && a.imageData == b.imageData;
}

bool holds(const std::vector<StoredEntry>& list, const StoredEntry& entry) {
    return std::any_of(list.begin(), list.end(),
                       [&](const StoredEntry& held) { return sameCopy(held, entry); });
}

} // namespace

std::vector<StoredEntry> mergeHistories(const std::vector<StoredEntry>& lastSaved,
                                        const std::vector<StoredEntry>& ours,
                                        const std::vector<StoredEntry>& onDisk) {
    std::vector<StoredEntry> merged = ours;
    for (const StoredEntry& entry : onDisk) {
        const bool removedHere = holds(lastSaved, entry) && !holds(ours, entry);
        if (!removedHere && !holds(merged, entry))
            merged.push_back(entry);
    }
    std::stable_sort(merged.begin(), merged.end(), [](const StoredEntry& a, const StoredEntry& b) {
        return a.copiedAt > b.copiedAt;
    });
    return merged;
}

} // namespace vellaro
