/*
 * Checks how CopiedText derives the history's view of copied text: the text kept unchanged,
 * blankness, a title from the first line of the trimmed text, an optional web address and a
 * preview. Titles and previews are bounded both in user-visible characters and, through
 * leadingCharacters and unitBound, in code units, so even one enormous character yields a short
 * string.
 */
#include "platform/clipboard/CopiedText.h"

#include <gtest/gtest.h>

#include <optional>

namespace vellaro {
namespace {

// One user-visible character built from several code points, so a cut that counts code points or
// code units would split it.
const QString family =
    QString::fromUtf8("👨‍👩‍👧"); // several code points, one character

struct TextCase {
    const char* name;
    QString text;
    bool blank;
    QString title;
    std::optional<QString> webAddress;
};

class CopiedTexts : public testing::TestWithParam<TextCase> {};

TEST_P(CopiedTexts, DeriveWhatTheHistoryShows) {
    const TextCase& c = GetParam();
    const CopiedText copied(c.text);
    EXPECT_EQ(copied.text(), c.text) << "kept as copied";
    EXPECT_EQ(copied.isBlank(), c.blank);
    EXPECT_EQ(copied.title(), c.title);
    EXPECT_EQ(copied.webAddress(), c.webAddress);
}

// Trimming comes before the title. In the third row the leading newline and spaces go, while
// 'first  ' keeps its trailing spaces up to the \r\n. In TheCutNeverSplitsACharacter the family is
// character number titleCharacters, so it stays whole and the 'z' after it is dropped. Of these
// rows, only the lowercase https one yields a web address.
const TextCase textCases[] = {
    {"Padded", "  padded\n", false, "padded", std::nullopt},
    {"OnlyBlanks", " \n\t \r\n", true, "", std::nullopt},
    {"FirstLineOfTheTrimmedText", "\n  first  \r\nsecond", false, "first  ", std::nullopt},
    {"EveryLineBreakEndsTheTitle", QString("one") + QChar(0x2028) + "two", false, "one",
     std::nullopt},
    {"ALongLineIsCut", QString(1000, 'a'), false, QString(CopiedText::titleCharacters, 'a'),
     std::nullopt},
    {"TheCutNeverSplitsACharacter", QString(CopiedText::titleCharacters - 1, 'a') + family + "z",
     false, QString(CopiedText::titleCharacters - 1, 'a') + family, std::nullopt},
    {"WebAddress", " https://example.org/a?b=c \n", false, "https://example.org/a?b=c",
     "https://example.org/a?b=c"},
    {"SchemeInCapitalsIsText", "HTTPS://example.org", false, "HTTPS://example.org", std::nullopt},
    {"OtherSchemeIsText", "ftp://example.org", false, "ftp://example.org", std::nullopt},
    {"HostWithoutSchemeIsText", "example.org", false, "example.org", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, CopiedTexts, testing::ValuesIn(textCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Take 'ab' plus 200 marks with count 3: the second character overruns the unit bound, so the cut
// falls at the boundary after 'a'. With 'x' plus 200 marks, no boundary fits, so exactly
// minimumUnitBound units remain. In the last row the cut steps back rather than split the emoji's
// pair.
TEST(CopiedText, LeadingCharactersCountWhatThePersonSees) {
    struct Case {
        QString text;
        int count;
        QString expected;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {QString(7, 'a') + family + "b", 8, QString(7, 'a') + family},
        // A base letter with many combining marks is one character, longer
        // than the first prefix looked at.
        {"x" + QString(100, QChar(0x0301)) + "y", 1, "x" + QString(100, QChar(0x0301))},
        {"", 3, ""},
        // Longer than its bound in code units: cut at the last character
        // boundary within it, else between code points, never inside a pair.
        {"ab" + QString(200, QChar(0x0301)), 3, "a"},
        {"x" + QString(200, QChar(0x0301)), 1,
         "x" + QString(CopiedText::minimumUnitBound - 1, QChar(0x0301))},
        {QString(CopiedText::minimumUnitBound - 1, QChar(0x0301)) + QString::fromUtf8("😀") + "z", 1,
         QString(CopiedText::minimumUnitBound - 1, QChar(0x0301))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CopiedText::leadingCharacters(c.text, c.count), c.expected) << c.text.size();
}

TEST(CopiedText, AMinifiedDocumentOf24MegabytesGetsABoundedTitleAndPreview) {
    const QString line = "{\"data\": \"" + QString(24 * 1024 * 1024, 'j') + "\"}";
    const CopiedText copied(line);
    EXPECT_EQ(copied.title().size(), CopiedText::titleCharacters);
    EXPECT_EQ(copied.preview().size(), CopiedText::previewCharacters);
    EXPECT_TRUE(copied.title().startsWith("{\"data\": \"jjj"));
}

TEST(CopiedText, OneCharacterOfMillionsOfCombiningMarksGetsABoundedTitleAndPreview) {
    const QString text = "Z" + QString(5'000'000, QChar(0x0301)) + "\nmore";
    const CopiedText copied(text);
    EXPECT_EQ(copied.text().size(), text.size()) << "kept as copied";
    EXPECT_EQ(copied.title().size(), CopiedText::unitBound(CopiedText::titleCharacters));
    EXPECT_EQ(copied.preview().size(), CopiedText::unitBound(CopiedText::previewCharacters));
    EXPECT_TRUE(copied.title().startsWith("Z"));
    EXPECT_EQ(CopiedText::titleOf(text), copied.title()) << "a stored title is cut alike";
}

} // namespace
} // namespace vellaro
