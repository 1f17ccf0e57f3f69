#include "features/clipboard/HistoryMerge.h"

#include <QHash>

#include <algorithm>
#include <unordered_set>

namespace vellaro {

namespace {

bool sameCopy(const StoredEntry& a, const StoredEntry& b) {
    return a.kind == b.kind && a.text == b.text && a.paths == b.paths &&
           a.imageType == b.imageType && a.imageData == b.imageData;
}

template <class Value>
std::size_t hashOf(const std::optional<Value>& value, std::size_t seed) {
    return value ? qHash(*value, seed) : 0;
}

// A record and the hash of what was copied, computed once: a record of a
// few MiB is read whole to hash it, and again only to confirm a match.
struct Copy {
    const StoredEntry* entry;
    std::size_t hash;

    Copy(const StoredEntry& record, std::size_t seed)
        : entry(&record),
          hash(qHashMulti(seed, int(record.kind), hashOf(record.text, seed),
                          hashOf(record.paths, seed), hashOf(record.imageType, seed),
                          hashOf(record.imageData, seed))) {}
};

struct CopyHash {
    std::size_t operator()(const Copy& copy) const { return copy.hash; }
};

struct SameCopy {
    bool operator()(const Copy& a, const Copy& b) const {
        return a.hash == b.hash && sameCopy(*a.entry, *b.entry);
    }
};

using Copies = std::unordered_set<Copy, CopyHash, SameCopy>;

Copies copiesOf(const std::vector<StoredEntry>& list, std::size_t seed) {
    Copies copies(list.size());
    for (const StoredEntry& entry : list)
        copies.emplace(entry, seed);
    return copies;
}

} // namespace

std::vector<StoredEntry> mergeHistories(const std::vector<StoredEntry>& lastSaved,
                                        const std::vector<StoredEntry>& ours,
                                        const std::vector<StoredEntry>& onDisk) {
    // The process's own seed: the records are others' bytes, and a chosen
    // run of colliding ones would make every lookup compare them whole.
    const std::size_t seed = QHashSeed::globalSeed();
    const Copies saved = copiesOf(lastSaved, seed);
    const Copies mine = copiesOf(ours, seed);
    Copies held = mine;
    std::vector<StoredEntry> merged = ours;
    for (const StoredEntry& entry : onDisk) {
        const Copy copy(entry, seed);
        const bool removedHere = saved.contains(copy) && !mine.contains(copy);
        if (!removedHere && held.insert(copy).second)
            merged.push_back(entry);
    }
    std::stable_sort(merged.begin(), merged.end(), [](const StoredEntry& a, const StoredEntry& b) {
        return a.copiedAt > b.copiedAt;
    });
    return merged;
}

} // namespace vellaro
