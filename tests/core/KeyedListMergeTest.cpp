/*
 * Tests mergeKeyedLists, a three-way merge of the last synced list, this copy's list and the list
 * on disk, with identity given by a key function. The first test runs a table of small lists
 * written as two-character words, where the key decides identity and the content shows whose
 * version won. The second test builds lists thousands of entries long. It counts how often keys
 * are taken and compared, to show the merge looks keys up rather than searching for them.
 */
#include "core/KeyedListMerge.h"

#include <gtest/gtest.h>

#include <QHash>

#include <sstream>
#include <string>
#include <vector>

namespace vellaro {
namespace {

// An entry written "a1": key `a`, content 1.
struct Entry {
    char key;
    char content;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// Splits the text on whitespace into entries, taking each word's first character as the key and
// its second as the content. For example, "a1 b2" gives {a,1},{b,2}, and an empty string gives an
// empty list.
std::vector<Entry> list(const std::string& text) {
    std::vector<Entry> entries;
    std::istringstream words(text);
    for (std::string word; words >> word;)
        entries.push_back({word[0], word[1]});
    return entries;
}

// The inverse of list(), so that a failed case prints a readable string such as "a1 c1 d1".
std::string text(const std::vector<Entry>& entries) {
    std::string written;
    for (const Entry& entry : entries)
        written += (written.empty() ? "" : " ") + std::string{entry.key, entry.content};
    return written;
}

TEST(KeyedListMerge, KeepsWhatEachCopyChangedSinceItLastSynced) {
    struct Case {
        const char* name;
        const char* lastSynced;
        const char* ours;
        const char* onDisk;
        const char* merged;
    };
    // Worked example, "another copy removed": b1 is unchanged here but missing on disk, so it
    // counts as removed, while d1 was added here and is kept. The result is therefore "a1 c1 d1".
    const Case cases[] = {
        {"nobody else wrote: ours as it stands", "a1 b1", "b1 a2 a3", "a1 b1", "b1 a2 a3"},
        {"nothing changed here: the file's", "a1 b1", "a1 b1", "a1 b2 c1", "a1 b2 c1"},
        {"another copy added, this one changed another", "a1 b1", "a2 b1", "a1 b1 c1", "a2 b1 c1"},
        {"another copy removed: never put back", "a1 b1 c1", "a1 b1 c1 d1", "a1 c1", "a1 c1 d1"},
        {"this copy removed, the other added", "a1 b1 c1", "a1 c1", "a1 b1 c1 d1", "a1 c1 d1"},
        {"removed here, changed there: stays removed", "a1 b1", "a1", "a1 b2", "a1"},
        {"removed there, changed here: stays removed", "a1 b1", "a1 b2", "a1", "a1"},
        {"both changed one entry: this copy's", "a1 b1", "a2 b1", "a3 b1 c1", "a2 b1 c1"},
        {"both added, each at its end", "a1", "a1 b1", "a1 c1", "a1 b1 c1"},
        {"both added, each at its front", "a1", "b1 a1", "c1 a1", "b1 c1 a1"},
        {"both added the same entry: this copy's", "a1", "a1 b2", "a1 b3", "a1 b2"},
        {"this copy reordered: its order, the other's entry after its neighbour", "a1 b1 c1",
         "c1 b1 a1", "a1 d1 b1 c1", "c1 b1 a1 d1"},
        {"the other reordered: its order, ours at the front", "a1 b1 c1", "d1 a1 b1 c1", "c1 a1 b1",
         "d1 c1 a1 b1"},
        {"the file emptied by another copy", "a1 b1", "a1 b1 c1", "", "c1"},
        {"nothing synced yet, the file another copy's", "", "a1", "b1", "b1 a1"},
    };
    for (const Case& c : cases) {
        const auto merged = mergeKeyedLists(list(c.lastSynced), list(c.ours), list(c.onDisk),
                                            [](const Entry& entry) { return entry.key; });
        EXPECT_EQ(text(merged), c.merged) << c.name;
    }
}

// A key that counts how often it is compared, and an entry holding one.
struct CountedKey {
    // A static counter shared by all keys, which each run resets. The qHash overload forwards to
    // int's hash with the seed, so the key can be hashed.
    int value;
    static inline std::size_t comparisons = 0;
    friend bool operator==(const CountedKey& a, const CountedKey& b) {
        ++comparisons;
        return a.value == b.value;
    }
    friend std::size_t qHash(const CountedKey& key, std::size_t seed) {
        return qHash(key.value, seed);
    }
};

struct Numbered {
    int key;
    int content;
    friend bool operator==(const Numbered&, const Numbered&) = default;
};

// The lists come from files another copy wrote, thousands of entries long:
// each entry's key is taken once and looked up, never searched for.
TEST(KeyedListMerge, LongListsCostAFewKeyComparisonsPerEntry) {
    constexpr int size = 5000;
    std::vector<Numbered> lastSynced;
    for (int key = 0; key < size; ++key)
        lastSynced.push_back({key, 0});
    // The file: every 7th entry changed, every 11th removed, one added after every 13th.
    std::vector<Numbered> onDisk;
    // The file is built from the synced list. Multiples of 11 are dropped and multiples of 7 get
    // content 1. After each multiple of 13 comes a new key size+key, which falls in 5000..9999.
    // Key 0, for example, is dropped but adds 5000.
    for (const Numbered& entry : lastSynced) {
        if (entry.key % 11 != 0)
            onDisk.push_back({entry.key, entry.key % 7 == 0 ? 1 : 0});
        if (entry.key % 13 == 0)
            onDisk.push_back({size + entry.key, 0});
    }
    // This copy: every 10th removed, one added after every 17th; in the
    // file's order, or reversed.
    std::vector<Numbered> ours;
    // Keys added on this side use 3*size+key, which falls in 15000..19999. That range can never
    // collide with the keys the file added.
    for (const Numbered& entry : lastSynced) {
        if (entry.key % 10 != 0)
            ours.push_back(entry);
        if (entry.key % 17 == 0)
            ours.push_back({3 * size + entry.key, 0});
    }
    // The reversed copy makes the merge follow this copy's order against a file in the opposite
    // order.
    std::vector<Numbered> reversed(ours.rbegin(), ours.rend());

    for (const auto* mine : {&ours, &reversed}) {
        std::size_t keysTaken = 0;
        CountedKey::comparisons = 0;
        mergeKeyedLists(lastSynced, *mine, onDisk, [&keysTaken](const Numbered& entry) {
            ++keysTaken;
            return CountedKey{entry.key};
        });
        // ours holds 5000−500+295 = 4795 entries and onDisk holds 5000−455+385 = 4930, so entries
        // = 14725. The comparison limit is then 294500, far below a search per entry.
        const std::size_t entries = lastSynced.size() + mine->size() + onDisk.size();
        EXPECT_LE(keysTaken, entries);
        // A search per entry would compare millions of keys.
        EXPECT_LT(CountedKey::comparisons, 20 * entries);
    }
}

} // namespace
} // namespace vellaro
