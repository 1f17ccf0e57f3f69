/*
 * Checks palettes: the three fixed ones field by field, which palette each theme and system colour
 * scheme picks, and custom palettes built from a base and an accent. A custom base picks the light
 * or dark palette to start from, and its background, panel, chip and well colours are derived from
 * the base. The contrast tests composite each layered console surface with over() and require
 * every text colour, and any colour passed through readable(), to reach 3:1 on each one. Expected
 * colours are Rgba rows compared through sameColor, and the last test pins contrastRatio itself to
 * known pairs.
 */
#include "ColorExpectations.h"
#include "model/ColorMath.h"
#include "model/Pal.h"
#include "model/VellaroSettings.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::Rgba;
using test::sameColor;

// Returns the fourteen colours in a fixed order; the expected rows list theirs in the same order,
// and a failure's field number counts into it.
std::array<QColor, 14> fields(const Pal& p) {
    return {p.bgTop,  p.bgBottom, p.canvas, p.panel, p.line,   p.chip,       p.chipTop,
            p.hilite, p.well,     p.ink,    p.muted, p.accent, p.accentSoft, p.glow};
}

TEST(PalTest, FixedPalettes) {
    struct Case {
        const char* name;
        const Pal& pal;
        std::array<Rgba, 14> colours;
    };
    const Case cases[] = {
        {"light",
         Pal::light(),
         {{{0.925, 0.922, 0.941},
           {0.871, 0.867, 0.898},
           {0.847, 0.843, 0.874},
           {1, 1, 1, 0.55},
           {0.235, 0.235, 0.353, 0.13},
           {1, 1, 1, 0.62},
           {1, 1, 1, 0.92},
           {1, 1, 1, 0.85},
           {0.235, 0.235, 0.353, 0.07},
           {0.2, 0.2, 0.243},
           {0.541, 0.541, 0.588},
           {0.373, 0.373, 0.851},
           {0.373, 0.373, 0.851, 0.13},
           {0.373, 0.373, 0.851, 0.3}}}},
        {"dark",
         Pal::dark(),
         {{{0.106, 0.102, 0.098},
           {0.071, 0.067, 0.063},
           {0.067, 0.063, 0.059},
           {0.086, 0.082, 0.078, 0.6},
           {1, 1, 1, 0.08},
           {1, 1, 1, 0.045},
           {1, 1, 1, 0.1},
           {1, 1, 1, 0.08},
           {0, 0, 0, 0.28},
           {0.867, 0.843, 0.8},
           {0.553, 0.529, 0.475},
           {0.878, 0.745, 0.549},
           {0.878, 0.745, 0.549, 0.13},
           {0.878, 0.745, 0.549, 0.3}}}},
        {"charcoal",
         Pal::charcoal(),
         {{{0.063, 0.063, 0.075},
           {0.027, 0.027, 0.035},
           {0.039, 0.039, 0.047},
           {0.063, 0.063, 0.078, 0.6},
           {1, 1, 1, 0.09},
           {1, 1, 1, 0.045},
           {1, 1, 1, 0.1},
           {1, 1, 1, 0.07},
           {0, 0, 0, 0.35},
           {0.894, 0.898, 0.917},
           {0.494, 0.51, 0.549},
           {0.498, 0.651, 0.878},
           {0.498, 0.651, 0.878, 0.13},
           {0.498, 0.651, 0.878, 0.3}}}},
    };
    // Fields are matched by position, so reordering fields() or a row would report the wrong
    // colour as failing.
    for (const Case& c : cases) {
        const auto colours = fields(c.pal);
        for (std::size_t i = 0; i < colours.size(); ++i)
            EXPECT_TRUE(sameColor(colours[i], c.colours[i])) << c.name << " field " << i;
    }
}

// system follows the scheme, while pearl, eclipse and charcoal ignore it and give light, dark and
// charcoal.
TEST(PalTest, ThemeChoiceAndSchemePickThePalette) {
    struct Case {
        ThemeChoice theme;
        ColorScheme scheme;
        const Pal& expected;
    };
    const Case cases[] = {
        {ThemeChoice::system, ColorScheme::dark, Pal::dark()},
        {ThemeChoice::system, ColorScheme::light, Pal::light()},
        {ThemeChoice::pearl, ColorScheme::dark, Pal::light()},
        {ThemeChoice::eclipse, ColorScheme::light, Pal::dark()},
        {ThemeChoice::charcoal, ColorScheme::light, Pal::charcoal()},
        {ThemeChoice::charcoal, ColorScheme::dark, Pal::charcoal()},
    };
    for (const Case& c : cases) {
        VellaroSettings settings;
        settings.theme = c.theme;
        EXPECT_EQ(Pal::forSettings(settings, c.scheme), c.expected);
    }
}

TEST(PalTest, CustomPaletteFromTheBaseColour) {
    const QColor accent = QColor::fromRgbF(0.9f, 0.2f, 0.4f);
    struct Case {
        const char* name;
        Rgba base;
        const Pal& startsFrom;
        Rgba bgTop, bgBottom, canvas, panel, chip, chipTop, well;
        bool keepsText; // its ink, muted text and accent read where text is drawn as they are
    };
    const Case cases[] = {
        {"white is light",
         {1, 1, 1},
         Pal::light(),
         {1, 1, 1},
         {0.92, 0.92, 0.92},
         {1, 1, 1},
         {1, 1, 1, 0.42},
         {1, 1, 1},
         {1, 1, 1},
         {0.92, 0.92, 0.92},
         false},
        {"black is dark",
         {0, 0, 0},
         Pal::dark(),
         {0.08, 0.08, 0.08},
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 0, 0.62},
         {0.07, 0.07, 0.07},
         {0.13, 0.13, 0.13},
         {0, 0, 0},
         true},
        {"luminance 0.5 is light",
         {0.5, 0.5, 0.5},
         Pal::light(),
         {0.61, 0.61, 0.61},
         {0.46, 0.46, 0.46},
         {0.55, 0.55, 0.55},
         {0.5, 0.5, 0.5, 0.42},
         {0.65, 0.65, 0.65},
         {0.75, 0.75, 0.75},
         {0.46, 0.46, 0.46},
         false},
    };
    for (const Case& c : cases) {
        VellaroSettings settings;
        settings.theme = ThemeChoice::custom;
        // Alpha is 1, so the base is opaque; the accent is the same in every row.
        settings.customBase = {c.base.r, c.base.g, c.base.b, 1};
        settings.customAccent = RGBAColor::fromColor(accent);
        // Every row passes the dark scheme, yet white and mid grey still start from light, so the
        // base alone decides.
        const Pal pal = Pal::forSettings(settings, ColorScheme::dark);
        EXPECT_TRUE(sameColor(pal.bgTop, c.bgTop)) << c.name;
        EXPECT_TRUE(sameColor(pal.bgBottom, c.bgBottom)) << c.name;
        EXPECT_TRUE(sameColor(pal.canvas, c.canvas)) << c.name;
        EXPECT_TRUE(sameColor(pal.panel, c.panel)) << c.name;
        EXPECT_TRUE(sameColor(pal.chip, c.chip)) << c.name;
        EXPECT_TRUE(sameColor(pal.chipTop, c.chipTop)) << c.name;
        EXPECT_TRUE(sameColor(pal.well, c.well)) << c.name;
        // line and hilite come unchanged from the starting palette, whatever the base.
        EXPECT_EQ(pal.line, c.startsFrom.line) << c.name;
        EXPECT_EQ(pal.hilite, c.startsFrom.hilite) << c.name;
        // Text is compared with the starting palette only for black; for white and grey, ink,
        // muted and accent are left unchecked here.
        if (c.keepsText) {
            EXPECT_EQ(pal.ink, c.startsFrom.ink) << c.name;
            EXPECT_EQ(pal.muted, c.startsFrom.muted) << c.name;
        }
        if (c.keepsText) {
            EXPECT_TRUE(sameColor(pal.accent, {0.9, 0.2, 0.4})) << c.name;
        }
        // The tint and the glow keep the accent chosen.
        EXPECT_TRUE(sameColor(pal.accentSoft, {0.9, 0.2, 0.4, 0.13})) << c.name;
        EXPECT_TRUE(sameColor(pal.glow, {0.9, 0.2, 0.4, 0.3})) << c.name;
    }
}

// Where the console draws its text, as painted over what lies beneath.
struct Surface {
    const char* name;
    // Computes the final colour of the surface by compositing its layers with over(), where
    // over(a, b) paints a on b.
    QColor (*colour)(const Pal&);
};
// Nested calls stack the layers: the search field is the well on the panel on the top-bar colour,
// and a selected segment adds the accent tint on top of a well on a panel.
const Surface consoleSurfaces[] = {
    {"top bar", [](const Pal& p) { return p.bgTop; }},
    {"hint row", [](const Pal& p) { return p.bgBottom; }},
    {"panel, top", [](const Pal& p) { return over(p.panel, p.bgTop); }},
    {"panel, bottom", [](const Pal& p) { return over(p.panel, p.bgBottom); }},
    {"preset chip, top", [](const Pal& p) { return over(p.chipTop, p.bgTop); }},
    {"preset chip, bottom", [](const Pal& p) { return over(p.chip, p.bgTop); }},
    {"library tile, top", [](const Pal& p) { return over(p.chipTop, over(p.panel, p.bgTop)); }},
    {"library tile, bottom", [](const Pal& p) { return over(p.chip, over(p.panel, p.bgBottom)); }},
    {"search field", [](const Pal& p) { return over(p.well, over(p.panel, p.bgTop)); }},
    {"selected segment",
     [](const Pal& p) { return over(p.accentSoft, over(p.well, over(p.panel, p.bgBottom))); }},
    {"tile badge",
     [](const Pal& p) { return over(p.accentSoft, over(p.chip, over(p.panel, p.bgBottom))); }},
};

struct Text {
    const char* name;
    // Pointer to a Pal member, read as pal.*colour, so one table serves every palette.
    QColor Pal::*colour;
};
const Text consoleTexts[] = {{"ink", &Pal::ink}, {"muted", &Pal::muted}, {"accent", &Pal::accent}};

// The lowest contrast of any text on any surface, and where it is.
std::pair<double, std::string> worstText(const Pal& pal) {
    // 21 is the highest ratio there is, white on black, so any lower pair replaces it; on a tie
    // the first pair found stays, with surfaces in the outer loop and texts in the inner loop.
    std::pair<double, std::string> worst{21, ""};
    for (const Surface& surface : consoleSurfaces) {
        for (const Text& text : consoleTexts) {
            // contrastRatio gives the same value either way round, as the known-pairs test shows,
            // so the argument order does not matter.
            const double ratio = contrastRatio(pal.*text.colour, surface.colour(pal));
            if (ratio < worst.first)
                worst = {ratio, std::string(text.name) + " on " + surface.name};
        }
    }
    return worst;
}

// Every text of the console on every surface it is drawn on reads (3:1 at
// least) under a custom base: the grey and the red that once gave captions,
// chips and tiles of about 2:1, and the corners of the colour space. Text
// that read as it was stays.
TEST(PalTest, CustomTextReadsOnEveryConsoleSurface) {
    const QColor systemAccent = systemBlue();
    const QColor pink = QColor::fromRgbF(0.9f, 0.2f, 0.4f);
    const struct {
        const char* name;
        QColor base, accent;
        bool keepsText;
    } cases[] = {
        {"grey 0.49", QColor::fromRgbF(0.49f, 0.49f, 0.49f), systemAccent, false},
        {"grey 0.5", QColor::fromRgbF(0.5f, 0.5f, 0.5f), pink, false},
        {"red", QColor::fromRgbF(1, 0, 0), systemAccent, false},
        {"green just dark", QColor::fromRgbF(0, 0.69f, 0), pink, false},
        {"blue", QColor::fromRgbF(0, 0, 1), systemAccent, false},
        {"magenta", QColor::fromRgbF(1, 0, 1), pink, false},
        {"orange", QColor::fromRgbF(1, 0.5f, 0), systemAccent, false},
        {"the default grey", systemDarkGray(), systemAccent, false},
        {"white", QColor::fromRgbF(1, 1, 1), pink, false},
        {"black", QColor::fromRgbF(0, 0, 0), pink, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Pal pal = Pal::custom(c.base, c.accent);
        for (const Surface& surface : consoleSurfaces) {
            for (const Text& text : consoleTexts) {
                // Each case checks 33 pairs: three texts on eleven surfaces.
                EXPECT_GE(contrastRatio(pal.*text.colour, surface.colour(pal)), 3)
                    << text.name << " on " << surface.name;
            }
            // The muted text never reads better than the ink.
            EXPECT_LE(contrastRatio(pal.muted, surface.colour(pal)),
                      contrastRatio(pal.ink, surface.colour(pal)) + 1e-9)
                << surface.name;
        }
        // Only black keeps the text of its starting palette; toRgb() puts the accent in the RGB
        // spec, because QColor equality compares the spec as well as the values.
        if (c.keepsText) {
            const Pal& from = isDarkBase(c.base) ? Pal::dark() : Pal::light();
            EXPECT_EQ(pal.ink, from.ink);
            EXPECT_EQ(pal.muted, from.muted);
            EXPECT_EQ(pal.accent, c.accent.toRgb());
        }
    }
}

// Any base and accent at all: a grid over the colour space.
TEST(PalTest, AnyCustomBaseAndAccentReads) {
    // Five steps per channel give 125 bases, each with five accents: 625 palettes, each reporting
    // only its worst text and surface when it fails.
    const double steps[] = {0, 0.25, 0.5, 0.75, 1};
    const QColor accents[] = {systemBlue(), QColor::fromRgbF(0.9f, 0.2f, 0.4f), Qt::black,
                              Qt::white, Qt::yellow};
    for (const double r : steps) {
        for (const double g : steps) {
            for (const double b : steps) {
                for (const QColor& accent : accents) {
                    const auto [ratio, where] = worstText(Pal::custom(srgb(r, g, b), accent));
                    EXPECT_GE(ratio, 3) << where << ", base " << r << " " << g << " " << b
                                        << ", accent " << accent.name().toStdString();
                }
            }
        }
    }
}

// A colour of the windows' own, the top bar's orange warning, reads on
// every theme; where it read as it was, it stays.
TEST(PalTest, AColourOfItsOwnIsMadeReadable) {
    // The orange already reads on dark and charcoal, so readable() returns it unchanged there; on
    // light and on the two custom bases it has to change.
    const QColor orange(255, 149, 0);
    const struct {
        const char* name;
        Pal pal;
        bool keeps;
    } cases[] = {
        {"light", Pal::light(), false},
        {"dark", Pal::dark(), true},
        {"charcoal", Pal::charcoal(), true},
        {"grey 0.49", Pal::custom(QColor::fromRgbF(0.49f, 0.49f, 0.49f), systemBlue()), false},
        {"red", Pal::custom(QColor::fromRgbF(1, 0, 0), systemBlue()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QColor warning = c.pal.readable(orange);
        for (const Surface& surface : consoleSurfaces)
            EXPECT_GE(contrastRatio(warning, surface.colour(c.pal)), 3) << surface.name;
        EXPECT_EQ(warning == orange, c.keeps);
    }
}

// Contrast as WCAG 2 counts it: on linear light, whichever colour is the lighter.
TEST(PalTest, ContrastRatioOfKnownPairs) {
    // The neighbouring greys 0x77 and 0x76 fall on either side of 4.5 against white, and the 0.005
    // tolerance is tight enough to tell them apart.
    const struct {
        QColor a, b;
        double ratio;
    } cases[] = {
        {Qt::white, Qt::black, 21},
        {Qt::black, Qt::white, 21},
        {Qt::gray, Qt::gray, 1},
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.005) << c.a.name().toStdString();
}

} // namespace
} // namespace vellaro
