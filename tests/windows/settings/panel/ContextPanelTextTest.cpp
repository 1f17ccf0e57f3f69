/*
 * Table-driven tests of the pure text helpers behind the settings panel: the library search
 * filter, the "N of M" position badge, the advanced timing summary, the round trip between segment
 * labels and their enums, and the footer. Each test fills a local case array and makes one
 * assertion per row, streaming that row's input into the failure message so a failing row can be
 * found. No widget is built; only static functions and a default VellaroSettings are used.
 */
#include "model/VellaroSettings.h"
#include "windows/settings/library/LibraryFilter.h"
#include "windows/settings/panel/DialWideText.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vellaro;
using Kinds = std::vector<SectionKind>;

// Matching ignores case: "WINDOW" keeps both workspaces and windows. Only space separators are
// trimmed, so a trailing line break stays in the query and then matches no title or blurb.
TEST(LibraryFilter, KeepsKindsWhoseTitleOrBlurbHoldsTheTrimmedQuery) {
    // Blank queries must return every kind in allSectionKinds order, not an empty list.
    const Kinds all(allSectionKinds.begin(), allSectionKinds.end());
    const std::pair<const char*, Kinds> cases[] = {
        {"", all},
        {"   ", all},
        {" \t ", all},
        {"WINDOW", {SectionKind::workspaces, SectionKind::windows}},
        {"  paste\t", {SectionKind::clipboard}},
        {"zzz", {}},
        // A line break is no space: nothing matches it.
        {"sound\n", {}},
        {"\n", {}},
        {"pinned", {SectionKind::apps, SectionKind::files}},
    };
    // The raw query is appended to a failure so rows that differ only in whitespace can be told
    // apart.
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(LibraryFilter::filtered(QString::fromUtf8(query)), expected) << query;
    // Unicode space separators count as spaces.
    EXPECT_EQ(LibraryFilter::filtered(QStringLiteral(u"\u00a0sound\u2003")),
              Kinds{SectionKind::sound});
}

// The badge is the 1-based place of the kind's first occurrence, over the dial's full length,
// duplicates included. For example, apps in {apps, files, apps} gives "1 of 3", not "1 of 2". A
// kind missing from the dial, or an empty dial, gives no badge.
TEST(LibraryFilter, BadgesGiveTheFirstPlaceAndTheDialsLength) {
    const Kinds standard = standardSections();
    const Kinds withDuplicate{SectionKind::apps, SectionKind::files, SectionKind::apps};
    // With all seven kinds in the dial, sound is sixth and actions is last, so the badges read "6
    // of 7" and "7 of 7".
    const Kinds all(allSectionKinds.begin(), allSectionKinds.end());
    const struct {
        SectionKind kind;
        Kinds dial;
        std::optional<QString> badge;
    } cases[] = {
        {SectionKind::workspaces, standard, QStringLiteral("1 of 6")},
        {SectionKind::files, standard, QStringLiteral("6 of 6")},
        {SectionKind::clipboard, standard, QStringLiteral("5 of 6")},
        {SectionKind::actions, standard, QStringLiteral("4 of 6")},
        {SectionKind::sound, standard, std::nullopt},
        {SectionKind::apps, withDuplicate, QStringLiteral("1 of 3")},
        {SectionKind::sound, all, QStringLiteral("6 of 7")},
        {SectionKind::actions, all, QStringLiteral("7 of 7")},
        {SectionKind::apps, {}, std::nullopt},
    };
    // rawValue names the kind in a failure message, because SectionKind does not print by itself.
    for (const auto& c : cases)
        EXPECT_EQ(LibraryFilter::badge(c.kind, c.dial), c.badge) << rawValue(c.kind).toStdString();
}

// Each timing is truncated toward zero, so 120.9 becomes 120. A NaN hover shows 120 and a -inf
// hold shows 300. A hold of 1e300 shows 10000 and a hover of -5 shows 0.
TEST(DialWideText, SummaryShowsTheTimingsTheDialUsesTruncated) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double hover, hold;
        SubmenuOpenMode mode;
        const char* summary;
    } cases[] = {
        {120, 300, SubmenuOpenMode::hover, "120 ms · 300 ms · hover"},
        {50, 600, SubmenuOpenMode::click, "50 ms · 600 ms · click"},
        {120.9, 300.99, SubmenuOpenMode::hover, "120 ms · 300 ms · hover"},
        {nan, 1e300, SubmenuOpenMode::hover, "120 ms · 10000 ms · hover"},
        {-5, -inf, SubmenuOpenMode::click, "0 ms · 300 ms · click"},
    };
    for (const auto& c : cases) {
        // Each row gets fresh settings, so fields a row leaves unset keep their defaults instead
        // of the previous row's values.
        VellaroSettings settings;
        settings.hoverDelayMS = c.hover;
        settings.gestureHoldMS = c.hold;
        settings.submenuOpen = c.mode;
        EXPECT_EQ(DialWideText::advancedSummary(settings).toStdString(), c.summary) << c.hover;
    }
}

// Each label must map to its enum and back to the same enum. Some theme labels differ from the
// enum names: pearl is "Light" and eclipse is "Dark".
TEST(DialWideText, SegmentLabelsMapBothWays) {
    const std::pair<MaterialChoice, const char*> materials[] = {{MaterialChoice::frost, "Frost"},
                                                                {MaterialChoice::matte, "Matte"},
                                                                {MaterialChoice::clear, "Clear"}};
    for (const auto& [material, label] : materials) {
        EXPECT_EQ(DialWideText::materialLabel(material), QLatin1String(label));
        EXPECT_EQ(DialWideText::materialForLabel(QLatin1String(label)), material);
    }
    const std::pair<ThemeChoice, const char*> themes[] = {{ThemeChoice::system, "System"},
                                                          {ThemeChoice::pearl, "Light"},
                                                          {ThemeChoice::eclipse, "Dark"},
                                                          {ThemeChoice::charcoal, "Charcoal"},
                                                          {ThemeChoice::custom, "Custom"}};
    for (const auto& [theme, label] : themes) {
        EXPECT_EQ(DialWideText::themeLabel(theme), QLatin1String(label));
        EXPECT_EQ(DialWideText::themeForLabel(QLatin1String(label)), theme);
    }
    const std::pair<MenuScale, const char*> scales[] = {{MenuScale::small, "Small"},
                                                        {MenuScale::standard, "Standard"},
                                                        {MenuScale::large, "Large"}};
    for (const auto& [scale, label] : scales) {
        EXPECT_EQ(DialWideText::scaleLabel(scale), QLatin1String(label));
        EXPECT_EQ(DialWideText::scaleForLabel(QLatin1String(label)), scale);
    }
    // Labels that name nothing change nothing.
    for (const char* label : {"", "frost", "Pearl", "Eclipse", "Medium"}) {
        // Parsing matches the exact label, including case. Enum names such as "Pearl" or
        // "Eclipse", a lowercase "frost", and the empty string all give an empty result.
        EXPECT_FALSE(DialWideText::materialForLabel(QLatin1String(label))) << label;
        EXPECT_FALSE(DialWideText::themeForLabel(QLatin1String(label))) << label;
        EXPECT_FALSE(DialWideText::scaleForLabel(QLatin1String(label))) << label;
    }
}

// With no version set, applicationVersion reports "0". footer places whatever version string it is
// given between the product name and the tagline.
TEST(DialWideText, FooterNamesTheVersionAndZeroWithoutOne) {
    EXPECT_EQ(DialWideText::applicationVersion(), QStringLiteral("0"));
    EXPECT_EQ(DialWideText::footer(QStringLiteral("1.4")),
              QStringLiteral("Vellaro 1.4 · everything on your computer, around your cursor"));
}
