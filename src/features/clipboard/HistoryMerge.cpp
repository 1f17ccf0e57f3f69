#include "features/clipboard/HistoryMerge.h"

#include <QHash>

#include <unordered_set>

namespace vellaro {

namespace {

bool sameContent(const StoredEntry& a, const StoredEntry& b) {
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

// Known by what was copied.
struct ContentHash {
    std::size_t operator()(const Copy& copy) const { return copy.hash; }
};
struct SameContent {
    bool operator()(const Copy& a, const Copy& b) const {
        return a.hash == b.hash && sameContent(*a.entry, *b.entry);
    }
};
using Contents = std::unordered_set<Copy, ContentHash, SameContent>;

// Known by what was copied and when: the same text copied again later is
// another record.
struct RecordHash {
    std::size_t operator()(const Copy& copy) const {
        return qHashMulti(copy.hash, copy.entry->copiedAt);
    }
};
struct SameRecord {
    bool operator()(const Copy& a, const Copy& b) const {
        return a.entry->copiedAt == b.entry->copiedAt && SameContent()(a, b);
    }
};
using Records = std::unordered_set<Copy, RecordHash, SameRecord>;

// The process's own seed: the records are others' bytes, and a chosen run
// of colliding ones would make every lookup compare them whole.
std::size_t seed() {
    return QHashSeed::globalSeed();
}

std::vector<Copy> copiesOf(const std::vector<StoredEntry>& list) {
    std::vector<Copy> copies;
    copies.reserve(list.size());
    for (const StoredEntry& entry : list)
        copies.emplace_back(entry, seed());
    return copies;
}

Records recordsOf(const std::vector<Copy>& copies) {
    Records records(copies.size());
    records.insert(copies.begin(), copies.end());
    return records;
}

} // namespace

MergedHistory mergeHistories(const HistorySides& sides) {
    const std::vector<Copy> ours = copiesOf(sides.ours);
    const std::vector<Copy> onDisk = copiesOf(sides.onDisk);
    const std::vector<Copy> lastOurs = copiesOf(sides.lastOurs);
    const Records oursNow = recordsOf(ours);
    Contents diskNow(onDisk.size());
    diskNow.insert(onDisk.begin(), onDisk.end());
    const Records savedHere = recordsOf(lastOurs);
    Records goneThere = recordsOf(copiesOf(sides.removedElsewhere));
    // Copies kept until the sets are no longer needed.
    std::vector<Copy> lastOnDisk;
    if (sides.lastOnDisk) {
        // Gone from the file, unless only as a copy of the same content
        // another copy recorded later.
        lastOnDisk = copiesOf(*sides.lastOnDisk);
        for (const Copy& copy : lastOnDisk) {
            if (!diskNow.contains(copy))
                goneThere.insert(copy);
        }
    }
    const auto cleared = [&](const StoredEntry& entry) {
        return sides.clearedUpTo && entry.copiedAt <= *sides.clearedUpTo;
    };

    MergedHistory merged;
    std::vector<const StoredEntry*> kept;
    Contents held(ours.size() + onDisk.size());
    for (const Copy& copy : ours) {
        if (goneThere.contains(copy) || cleared(*copy.entry)) {
            merged.removedElsewhere.push_back(*copy.entry);
            continue;
        }
        kept.push_back(copy.entry);
        held.insert(copy);
    }
    std::vector<const StoredEntry*> theirs;
    for (const Copy& copy : onDisk) {
        const bool removedHere = savedHere.contains(copy) && !oursNow.contains(copy);
        if (!removedHere && !cleared(*copy.entry) && held.insert(copy).second)
            theirs.push_back(copy.entry);
    }

    // Two lists each in the order its copies were made, joined by copy time
    // where they meet.
    merged.records.reserve(kept.size() + theirs.size());
    merged.kept.reserve(kept.size());
    auto mine = kept.begin();
    auto other = theirs.begin();
    while (mine != kept.end() || other != theirs.end()) {
        const bool takeOther =
            mine == kept.end() || (other != theirs.end() && (*other)->copiedAt > (*mine)->copiedAt);
        if (takeOther) {
            merged.records.push_back(**other++);
        } else {
            merged.kept.push_back(**mine);
            merged.records.push_back(**mine++);
        }
    }
    return merged;
}

std::vector<bool> recordsAmong(const std::vector<StoredEntry>& records,
                               const std::vector<StoredEntry>& among) {
    const std::vector<Copy> known = copiesOf(among);
    const Records set = recordsOf(known);
    std::vector<bool> found;
    found.reserve(records.size());
    for (const StoredEntry& record : records)
        found.push_back(set.contains(Copy(record, seed())));
    return found;
}

std::vector<StoredEntry> recordsNotAmong(const std::vector<StoredEntry>& records,
                                         const std::vector<StoredEntry>& among) {
    const std::vector<bool> found = recordsAmong(records, among);
    std::vector<StoredEntry> rest;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!found[i])
            rest.push_back(records[i]);
    }
    return rest;
}

} // namespace vellaro
