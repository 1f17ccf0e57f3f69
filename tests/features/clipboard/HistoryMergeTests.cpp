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

QStringList texts(const std::vector<StoredEntry>& entries) {
    QStringList list;
    for (const StoredEntry& entry : entries)
        list << *entry.text;
    return list;
}

TEST(HistoryMerge, KeepsWhatTheOtherCopyRecordedAndWhatThisOneRemovedStaysRemoved) {
    struct Case {
        const char* name;
        std::vector<StoredEntry> lastSaved, ours, onDisk;
        QStringList merged;
    };
    const Case cases[] = {
        {"the other copy recorded since",
         history({{"a", 1}}),
         history({{"b", 3}, {"a", 1}}),
         history({{"x", 2}, {"a", 1}}),
         {"b", "x", "a"}},
        {"nothing saved yet", {}, history({{"b", 3}}), {}, {"b"}},
        {"removed here, still in the file",
         history({{"b", 3}, {"a", 1}}),
         history({{"b", 3}}),
         history({{"x", 4}, {"b", 3}, {"a", 1}}),
         {"x", "b"}},
        {"copied on both displays: once, the newest",
         history({{"a", 1}}),
         history({{"s", 5}, {"a", 1}}),
         history({{"s", 4}, {"a", 1}}),
         {"s", "a"}},
        {"let go here past its retention",
         history({{"a", 1}, {"b", 0}}),
         history({{"c", 5}, {"a", 1}}),
         history({{"y", 4}, {"a", 1}, {"b", 0}}),
         {"c", "y", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto merged = mergeHistories(c.lastSaved, c.ours, c.onDisk);
        EXPECT_EQ(texts(merged), c.merged);
        if (!merged.empty() && *merged.front().text == "s") {
            EXPECT_EQ(merged.front().copiedAt, 5);
        }
    }
}

// Records are known by all they hold: the same picture read back from the
// file is one record, pictures that differ only in their last byte are two.
TEST(HistoryMerge, KnowsImagesByEveryByte) {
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
    readBack.imageData = QByteArray(readBack.imageData->constData(), readBack.imageData->size());
    const auto merged = mergeHistories(ours, ours, {readBack, image('b', 1)});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].imageData->back(), 'a');
    EXPECT_EQ(merged[0].copiedAt, 2);
    EXPECT_EQ(merged[1].imageData->back(), 'b');
}

} // namespace
} // namespace vellaro
