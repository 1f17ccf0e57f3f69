/*
 * Checks the clipboard edits on settings. As the rows show, withClipboardRetention stores the
 * label as a 64-bit integer when the whole text is decimal digits with at most one leading sign
 * and fits the range; anything else stores 25. withClipboardExclusions appends only names not yet
 * excluded, checking each against the list as it grows, while withoutClipboardExclusion drops
 * every copy of a name. Each row compares the whole settings object, so a stray change to any
 * other field also fails it.
 */
#include "model/ClipboardEdits.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace vellaro;

TEST(ClipboardEdits, RetentionTakesADecimalIntegerElseTwentyFive) {
    // The two limits are accepted exactly, while one step past either end overflows and falls back
    // to 25.
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* name;
        QString label;
        std::int64_t stored;
    };
    const Case cases[] = {
        {"plain", "50", 50},
        {"zero", "0", 0},
        {"negative, kept as given", "-3", -3},
        {"minus zero", "-0", 0},
        {"plus sign", "+7", 7},
        {"leading zeros", "007", 7},
        {"the largest 64-bit value", "9223372036854775807", largest},
        {"the smallest 64-bit value", "-9223372036854775808", smallest},
        {"one beyond the largest", "9223372036854775808", 25},
        {"one beyond the smallest", "-9223372036854775809", 25},
        {"empty", QString(), 25},
        {"a word", "Forever", 25},
        {"a leading blank", " 50", 25},
        {"a trailing blank", "50 ", 25},
        {"a trailing line break", "50\n", 25},
        {"a sign alone", "+", 25},
        {"two signs", "+-1", 25},
        {"a decimal point", "12.5", 25},
        {"an exponent", "1e3", 25},
        {"hexadecimal", "0x10", 25},
        {"digits of another script", QString::fromUtf8("\u0663\u0660"), 25},
        {"full-width digits", QString::fromUtf8("\uFF15\uFF10"), 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VellaroSettings before;
        // Starting from 100 keeps the old value apart from the fallback 25 and from every row's
        // result, so a retention left untouched fails.
        before.clipboardRetention = 100;
        VellaroSettings expected = before;
        expected.clipboardRetention = c.stored;
        EXPECT_EQ(withClipboardRetention(before, c.label), expected);
    }
}

TEST(ClipboardEdits, ExclusionsAreAddedOnceAndRemovedEverywhere) {
    struct Case {
        const char* name;
        QStringList before;
        std::function<VellaroSettings(VellaroSettings)> edit;
        QStringList after;
    };
    const Case cases[] = {
        {"add to none",
         {},
         [](VellaroSettings s) { return withClipboardExclusions(s, {"org.keepassxc.KeePassXC"}); },
         {"org.keepassxc.KeePassXC"}},
        {"add keeps order, skips what is there and repeats",
         {"org.gnome.Nautilus"},
         [](VellaroSettings s) {
             // Traced: Nautilus is already there and is skipped, the first KeePassXC is added, and
             // the second then matches it and is skipped too.
             return withClipboardExclusions(
                 s, {"org.keepassxc.KeePassXC", "org.gnome.Nautilus", "org.keepassxc.KeePassXC"});
         },
         {"org.gnome.Nautilus", "org.keepassxc.KeePassXC"}},
        {"add a pair already excluded adds nothing",
         {"a"},
         [](VellaroSettings s) {
             return withClipboardExclusions(s, {"a", "a"});
         },
         {"a"}},
        {"add nothing",
         {"a"},
         [](VellaroSettings s) { return withClipboardExclusions(s, {}); },
         {"a"}},
        {"add compares case exactly",
         {"a"},
         [](VellaroSettings s) { return withClipboardExclusions(s, {"A"}); },
         {"a", "A"}},
        {"add leaves earlier duplicates alone",
         {"a", "a"},
         [](VellaroSettings s) {
             // Only incoming names are checked, so the two existing copies of a stay and b is
             // appended.
             return withClipboardExclusions(s, {"a", "b"});
         },
         {"a", "a", "b"}},
        {"remove every copy",
         {"a", "b", "a"},
         [](VellaroSettings s) { return withoutClipboardExclusion(s, "a"); },
         {"b"}},
        {"remove one not there",
         {"a"},
         [](VellaroSettings s) { return withoutClipboardExclusion(s, "b"); },
         {"a"}},
        {"remove the last",
         {"a"},
         [](VellaroSettings s) { return withoutClipboardExclusion(s, "a"); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VellaroSettings before;
        // Only clipboardExcluded differs between before and expected; all other fields keep their
        // defaults.
        before.clipboardExcluded = c.before;
        VellaroSettings expected = before;
        expected.clipboardExcluded = c.after;
        EXPECT_EQ(c.edit(before), expected);
    }
}
