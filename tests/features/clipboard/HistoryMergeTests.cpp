// One copy's clipboard history saved over what another copy on another
// display saved into the same file.
#include "features/clipboard/HistoryMerge.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Texts copied at the given times, newest first as the history keeps them.
std::vector<StoredEntry> history(std::initializer_list<std::pair<const char*, double>> copies) {
    std::vector<StoredEntry> entries;
    for (const auto& [text, at] : copies) {
        StoredEntry entry;
        entry.text = QString::fromLatin1(text);
        entry.copiedAt = at;
        entries.push_back(entry);
    }
    return entries;
}

// Every entry must hold text, because the optional is dereferenced without a check.
QStringList texts(const std::vector<StoredEntry>& entries) {
    QStringList list;
    for (const StoredEntry& entry : entries)
        list << *entry.text;
    return list;
}

TEST(HistoryMerge, KeepsWhatEachCopyRecordedAndWhatEitherRemovedStaysRemoved) {
    // Each case gives the lists that are merged and what is expected back. `merged` is the
    // resulting record texts and `forgotten` is the records of this copy that are reported as
    // removed elsewhere.
    struct Case {
        const char* name;
        std::vector<StoredEntry> lastSaved, ours;
        std::optional<std::vector<StoredEntry>> lastOnDisk;
        std::vector<StoredEntry> onDisk;
        std::vector<StoredEntry> removedBefore;
        std::optional<double> clearedUpTo;
        QStringList merged;
        QStringList forgotten;
    };
    // Take "cleared in the other copy": clearedUpTo is 4, so b (3) and a (1) from this copy and x
    // (2) from the file are dropped, while y (6) and c (5) survive. Only b and a are reported,
    // because x was never this copy's.
    const Case cases[] = {
        {"the other copy recorded since",
         history({{"a", 1}}),
         history({{"b", 3}, {"a", 1}}),
         history({{"a", 1}}),
         history({{"x", 2}, {"a", 1}}),
         {},
         {},
         {"b", "x", "a"},
         {}},
        {"nothing saved yet", {}, history({{"b", 3}}), {}, {}, {}, {}, {"b"}, {}},
        {"removed here, still in the file",
         history({{"b", 3}, {"a", 1}}),
         history({{"b", 3}}),
         history({{"b", 3}, {"a", 1}}),
         history({{"x", 4}, {"b", 3}, {"a", 1}}),
         {},
         {},
         {"x", "b"},
         {}},
        {"copied on both displays: once, this copy's",
         history({{"a", 1}}),
         history({{"s", 5}, {"a", 1}}),
         history({{"a", 1}}),
         history({{"s", 4}, {"a", 1}}),
         {},
         {},
         {"s", "a"},
         {}},
        {"let go here past its retention",
         history({{"a", 1}, {"b", 0}}),
         history({{"c", 5}, {"a", 1}}),
         history({{"a", 1}, {"b", 0}}),
         history({{"y", 4}, {"a", 1}, {"b", 0}}),
         {},
         {},
         {"c", "y", "a"},
         {}},
        {"removed or let go by the other copy",
         history({{"b", 3}, {"a", 1}}),
         history({{"c", 5}, {"b", 3}, {"a", 1}}),
         history({{"b", 3}, {"a", 1}}),
         history({{"b", 3}}),
         {},
         {},
         {"c", "b"},
         {"a"}},
        {"the file gone: every record it held goes, new copies stay",
         history({{"b", 3}, {"a", 1}}),
         history({{"c", 5}, {"b", 3}, {"a", 1}}),
         history({{"b", 3}, {"a", 1}}),
         {},
         {},
         {},
         {"c"},
         {"b", "a"}},
        {"removed by the other copy before, still in this copy's list",
         history({{"b", 3}}),
         history({{"b", 3}, {"a", 1}}),
         history({{"b", 3}}),
         history({{"b", 3}}),
         history({{"a", 1}}),
         {},
         {"b"},
         {"a"}},
        {"gone from the file only as a later copy of the same",
         history({{"a", 1}}),
         history({{"a", 1}}),
         history({{"a", 1}}),
         history({{"a", 2}}),
         {},
         {},
         {"a"},
         {}},
        {"the same text copied again after the other copy removed it",
         history({{"a", 1}}),
         history({{"a", 6}, {"a", 1}}),
         history({{"a", 1}}),
         {},
         {},
         {},
         {"a"},
         {"a"}},
        {"cleared in the other copy: what was copied before goes from both",
         history({{"a", 1}}),
         history({{"c", 5}, {"b", 3}, {"a", 1}}),
         history({{"a", 1}}),
         history({{"y", 6}, {"x", 2}}),
         {},
         4.0,
         {"y", "c"},
         {"b", "a"}},
        {"no file known: nothing counts as removed there",
         history({{"a", 1}}),
         history({{"a", 1}}),
         std::nullopt,
         {},
         {},
         {},
         {"a"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // lastOnDisk goes in as a pointer, and nullptr stands for no file known. In the last case
        // the file is then empty, yet "a" is kept and nothing is reported.
        const MergedHistory merged =
            mergeHistories({c.lastSaved, c.ours, c.lastOnDisk ? &*c.lastOnDisk : nullptr, c.onDisk,
                            c.removedBefore, c.clearedUpTo});
        EXPECT_EQ(texts(merged.records), c.merged);
        EXPECT_EQ(texts(merged.removedElsewhere), c.forgotten);
        // Only the "copied on both displays" case starts with s. This checks that the single s
        // kept carries this copy's time 5, not the file's 4.
        if (!merged.records.empty() && *merged.records.front().text == "s") {
            EXPECT_EQ(merged.records.front().copiedAt, 5);
        }
    }
}

// Each list keeps the order its copies were made in, whatever the clock
// said: a copy made after the clock was set back is still the newest.
TEST(HistoryMerge, KeepsTheOrderCopiesWereMadeInWhenTheClockWentBack) {
    // "after" has time 100 although it is the newest copy, because the clock went back below b's
    // 2000 and a's 1000.
    const auto ours = history({{"after", 100}, {"b", 2000}, {"a", 1000}});
    const auto lastOnDisk = history({{"b", 2000}, {"a", 1000}});
    struct Case {
        const char* name;
        std::vector<StoredEntry> onDisk;
        QStringList merged;
    };
    // In the second case y (1500) comes first even though b's time is higher, and this copy's
    // "after" stays ahead of b.
    const Case cases[] = {
        {"alone", lastOnDisk, {"after", "b", "a"}},
        // Where the lists meet only the copy times can tell: this copy's
        // keep their order, the newest is never the last.
        {"with another copy's record",
         history({{"y", 1500}, {"b", 2000}, {"a", 1000}}),
         {"y", "after", "b", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // lastOnDisk serves both as what this copy last saved and as the file it last read, so
        // only ours' "after" and the file's new records differ.
        const auto merged = mergeHistories({lastOnDisk, ours, &lastOnDisk, c.onDisk, {}, {}});
        EXPECT_EQ(texts(merged.records), c.merged);
    }
}

// Records are known by all they hold: the same picture read back from the
// file is one record, pictures that differ only in their last byte are two.
TEST(HistoryMerge, KnowsImagesByEveryByte) {
    // The 64 KiB of 'p' differ only in the chosen last byte, so images tell apart only if the
    // whole buffer is compared.
    const auto image = [](char last, double at) {
        StoredEntry entry;
        entry.kind = StoredEntry::Kind::image;
        entry.imageType = QStringLiteral("public.png");
        QByteArray data(64 * 1024, 'p');
        data.back() = last;
        entry.imageData = data;
        entry.copiedAt = at;
        return entry;
    };
    const std::vector<StoredEntry> ours = {image('a', 2)};
    // Bytes of their own, as a file read gives them.
    StoredEntry readBack = image('a', 1);
    // Building from a raw pointer and size copies into a fresh buffer. The read-back image then
    // shares no storage with ours and must match by content alone.
    readBack.imageData = QByteArray(readBack.imageData->constData(), readBack.imageData->size());
    const std::vector<StoredEntry> onDisk = {readBack, image('b', 1)};
    const auto merged = mergeHistories({ours, ours, nullptr, onDisk, {}, {}}).records;
    // ours' 'a' and the file's 'a' become one record that keeps time 2, while the 'b' image,
    // different only in its last byte, stays a second record.
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].imageData->back(), 'a');
    EXPECT_EQ(merged[0].copiedAt, 2);
    EXPECT_EQ(merged[1].imageData->back(), 'b');
}

} // namespace
} // namespace vellaro
