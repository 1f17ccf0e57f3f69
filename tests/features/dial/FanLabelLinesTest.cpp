/*
 * Checks how FanLabelLines fits the titles of one fan into each item's room of one, two or three
 * lines, trying a list of sizes before it elides. The fake measure gives every UTF-16 unit a width
 * of 6 times the size, so widths in the cases convert straight to character counts. The cases
 * check the fitted lines and size, the two elision helpers, and how often fit calls the measure
 * for very long titles.
 */
#include "features/dial/FanLabelLines.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

using FanLabelLines::Room;

// Every character is 6 units wide, the ellipsis too.
double sixEach(const QString& text) {
    return 6.0 * double(text.size());
}
// The same at a share of the full size.
double sixEachAt(const QString& text, double size) {
    return sixEach(text) * size;
}

// Keeps only each fitted title's lines, so cases can compare them as plain lists.
std::vector<QStringList> linesOf(const std::vector<FanLabelLines::Fitted>& fitted) {
    std::vector<QStringList> lines;
    for (const auto& title : fitted)
        lines.push_back(title.lines);
    return lines;
}

TEST(FanLabelLines, TitlesOfOneFanStayApart) {
    struct Case {
        const char* name;
        std::vector<QString> titles;
        std::vector<Room> rooms;
        std::vector<QStringList> lines;
    };
    const Room narrow{60, 0};   // ten characters, no second line
    const Room tall{60, 66};    // ten characters, or two lines of eleven
    const Room cramped{60, 48}; // two lines of eight at most
    // "Scre… Area" is 4 + 1 + 1 + 4 = 10 units, exactly narrow's 60; the second title keeps less
    // of the shared word because "Window" is longer than "Area".
    const std::vector<Case> cases{
        {"fits on one line", {"Lock", "Dark Mode"}, {narrow, narrow}, {{"Lock"}, {"Dark Mode"}}},
        {"two lines where they fit",
         {"Screenshot Area", "Screenshot Window"},
         {tall, tall},
         {{"Screenshot", "Area"}, {"Screenshot", "Window"}}},
        {"the break that keeps both lines shortest",
         {"Do Not Disturb Me"},
         {tall},
         {{"Do Not", "Disturb Me"}}},
        {"the shared word is cut, the telling one kept",
         {"Screenshot Area", "Screenshot Window"},
         {narrow, narrow},
         {{"Scre… Area"}, {"Sc… Window"}}},
        {"a title cut even on two lines still takes both",
         {"Do Not Disturb"},
         {Room{54, 36}},
         {{"Do Not", "Distu…"}}},
        {"cut on two lines, the shared words are cut, the telling one kept",
         {"Screenshot Selected Area", "Screenshot Selected Window"},
         {tall, tall},
         {{"Screenshot", "Selec… Area"}, {"Screenshot", "Sel… Window"}}},
        {"a first word wider than a line falls back to one",
         {"Screenshot Area", "Screenshot Window"},
         {cramped, cramped},
         {{"Scre… Area"}, {"Sc… Window"}}},
        {"nothing shared: cut at the end",
         {"Empty the Trash", "Lock Screen"},
         {narrow, narrow},
         {{"Empty the…"}, {"Lock Scre…"}}},
        {"a single word too long is cut",
         {"Screenshots", "Screens"},
         {tall, narrow},
         {{"Screensho…"}, {"Screens"}}},
        {"only the ellipsis and the telling word fit",
         {"Screenshot Window", "Screenshot Area"},
         {Room{50, 0}, narrow},
         {{"… Window"}, {"Scre… Area"}}},
        {"not even the telling word fits: both cuts show",
         {"Screenshot Window", "Screenshot Area"},
         {Room{30, 0}, narrow},
         {{"…Win…"}, {"Scre… Area"}}},
        {"file names differing near the end keep that part and the extension",
         {"IMG_20260101_120000.jpg", "IMG_20260101_120001.jpg"},
         {Room{84, 0}, Room{84, 0}},
         {{"IMG_2026…0.jpg"}, {"IMG_2026…1.jpg"}}},
        {"a long file name alone keeps its extension",
         {"Quarterly Report 2026 Draft.pdf"},
         {Room{84, 0}},
         {{"Quarterly….pdf"}}},
        {"file names differing early keep the rest that fits",
         {"report-final.pdf", "report-draft.pdf"},
         {narrow, narrow},
         {{"…final.pdf"}, {"…draft.pdf"}}},
        {"a file name that fits stays whole; a dot alone is no extension",
         {"notes.md", "Version 2."},
         {narrow, Room{54, 0}},
         {{"notes.md"}, {"Version…"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linesOf(FanLabelLines::fit(c.titles, c.rooms, sixEachAt)), c.lines);
    }
}

// Where neither one line nor two hold a title whole at its size, the largest
// smaller size that does is taken; where none does, three lines where the
// item has room for them; only a title whole in none of these is cut, at its
// full size.
TEST(FanLabelLines, ATitleShrinksToReadWholeBeforeItIsCut) {
    struct Case {
        const char* name;
        QString title;
        Room room;
        QStringList lines;
        double size;
    };
    // Sizes are tried largest first, and the measure scales every width by the size.
    const std::vector<double> sizes{1.0, 0.9, 0.8};
    // "Lock Screen" is 11 units, so 66 at 1.0 is over 60 while 59.4 at 0.9 fits; "Clipboard" on a
    // line of 48 needs 54, then 48.6 at 0.9, and fits only at 0.8 with 43.2.
    const std::vector<Case> cases{
        {"whole at its size stays at it", "Dark Mode", Room{60, 0}, {"Dark Mode"}, 1.0},
        {"one line, a size smaller", "Lock Screen", Room{60, 0}, {"Lock Screen"}, 0.9},
        {"a first word wider than a line, two lines smaller",
         "Clipboard Is Empty",
         Room{60, 48},
         {"Clipboard", "Is Empty"},
         0.8},
        {"the largest size that holds it",
         "Paste as Plain Text",
         Room{60, 60},
         {"Paste as", "Plain Text"},
         1.0},
        {"two lines a size smaller",
         "Screenshot Window",
         Room{60, 54},
         {"Screenshot", "Window"},
         0.9},
        {"whole at no size: cut at the full size",
         "Screenshot Window",
         Room{60, 40},
         {"Screensho…"},
         1.0},
        {"three lines where two hold it at no size",
         "Enable Window Access",
         Room{60, 48, 48},
         {"Enable", "Window", "Access"},
         1.0},
        {"three lines a size smaller",
         "Enable Window Access",
         Room{60, 40, 32},
         {"Enable", "Window", "Access"},
         0.8},
        {"too many words to try every pair of breaks: cut",
         "a b c d e f g h i j k l m",
         Room{12, 12, 100},
         {"a", "b…"},
         1.0},
    };
    // "Enable Window Access" needs 13 units on one of two lines, 62.4 even at 0.8; as three lines
    // of 6 units it needs 36, which fits a third width of 48 at 1.0, while a third width of 32 is
    // met only at 0.8 with 28.8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One title and one room, with the three sizes passed as the fourth argument.
        const auto fitted = FanLabelLines::fit({c.title}, {c.room}, sixEachAt, sizes);
        ASSERT_EQ(fitted.size(), 1u);
        EXPECT_EQ(fitted[0].lines, c.lines);
        EXPECT_DOUBLE_EQ(fitted[0].size, c.size);
    }
}

TEST(FanLabelLines, ElidesAtTheStart) {
    // elidedAtStart puts the ellipsis first even when the text alone would fit: "…Draft.pdf" is 10
    // units, exactly 60, and at 36 only five trailing characters follow it.
    EXPECT_EQ(FanLabelLines::elidedAtStart("Draft.pdf", 60, sixEach), "…Draft.pdf");
    EXPECT_EQ(FanLabelLines::elidedAtStart("Draft.pdf", 36, sixEach), "…t.pdf");
    EXPECT_EQ(FanLabelLines::elidedAtStart("Draft.pdf", 6, sixEach), "…");
    // Room for the ellipsis alone gives just the ellipsis, and less than that gives an empty
    // string.
    EXPECT_EQ(FanLabelLines::elidedAtStart("Draft.pdf", 5, sixEach), "");
}

TEST(FanLabelLines, Elides) {
    EXPECT_EQ(FanLabelLines::elided("Window", 36, sixEach), "Window");
    // At 35 "Windo…" (36) is too wide, so one more character goes: "Wind…" is 30.
    EXPECT_EQ(FanLabelLines::elided("Window", 35, sixEach), "Wind…");
    // "Do …" would be exactly 24, but the space before the ellipsis is dropped, leaving "Do…".
    EXPECT_EQ(FanLabelLines::elided("Do Not", 24, sixEach), "Do…")
        << "no space before the ellipsis";
    EXPECT_EQ(FanLabelLines::elided("Window", 6, sixEach), "…");
    EXPECT_EQ(FanLabelLines::elided("Window", 5, sixEach), "");
}

// Titles come from other programs (a copied file's name, a window's title):
// however long, fitting one measures it a few times, not once per character.
TEST(FanLabelLines, ALongTitleIsMeasuredAFewTimes) {
    struct Case {
        const char* name;
        QString title;
        Room room;
    };
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const std::vector<Case> cases{
        {"a 20,000-character file name", QString(20000, 'a') + ".pdf", Room{120, 0}},
        {"100,000 characters and no space", QString(100000, 'x'), Room{120, 132}},
        {"10,000 words", QString("word ").repeated(10000).trimmed(), Room{120, 132}},
        {"10,000 words, too many for two lines", QString("word ").repeated(10000).trimmed(),
         Room{120, 0}},
        {"5,000 emoji", emoji.repeated(5000), Room{121, 0}},
        {"5,000 emoji as a file name", emoji.repeated(5000) + ".png", Room{121, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int measured = 0;
        // Wraps the measure to count its calls; fit must stay within 200 calls however long the
        // title.
        const auto counting = [&](const QString& text, double size) {
            ++measured;
            return sixEachAt(text, size);
        };
        const QStringList lines =
            FanLabelLines::fit({c.title}, {c.room}, counting, {1.0, 0.9, 0.8}).front().lines;
        EXPECT_LE(measured, 200);
        ASSERT_FALSE(lines.isEmpty());
        for (const QString& line : lines) {
            // A one-line result is held to the first width and any longer result to the second; no
            // line may be empty, and per the message, no line may split a surrogate pair.
            EXPECT_LE(sixEach(line), lines.size() == 1 ? c.room.oneLine : c.room.twoLines);
            EXPECT_TRUE(QStringView(line).isValidUtf16()) << "a surrogate pair was split";
            EXPECT_FALSE(line.isEmpty());
        }
    }
}

} // namespace
} // namespace vellaro
