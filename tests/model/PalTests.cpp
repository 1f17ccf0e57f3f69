#include "ColorExpectations.h"
#include "model/ColorMath.h"
#include "model/Pal.h"
#include "model/VellaroSettings.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::Rgba;
using test::sameColor;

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
    for (const Case& c : cases) {
        const auto colours = fields(c.pal);
        for (std::size_t i = 0; i < colours.size(); ++i)
            EXPECT_TRUE(sameColor(colours[i], c.colours[i])) << c.name << " field " << i;
    }
}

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
        bool keepsText; // its ink and muted text read on its canvas as they are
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
         true},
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
        settings.customBase = {c.base.r, c.base.g, c.base.b, 1};
        settings.customAccent = RGBAColor::fromColor(accent);
        const Pal pal = Pal::forSettings(settings, ColorScheme::dark);
        EXPECT_TRUE(sameColor(pal.bgTop, c.bgTop)) << c.name;
        EXPECT_TRUE(sameColor(pal.bgBottom, c.bgBottom)) << c.name;
        EXPECT_TRUE(sameColor(pal.canvas, c.canvas)) << c.name;
        EXPECT_TRUE(sameColor(pal.panel, c.panel)) << c.name;
        EXPECT_TRUE(sameColor(pal.chip, c.chip)) << c.name;
        EXPECT_TRUE(sameColor(pal.chipTop, c.chipTop)) << c.name;
        EXPECT_TRUE(sameColor(pal.well, c.well)) << c.name;
        EXPECT_EQ(pal.line, c.startsFrom.line) << c.name;
        EXPECT_EQ(pal.hilite, c.startsFrom.hilite) << c.name;
        if (c.keepsText) {
            EXPECT_EQ(pal.ink, c.startsFrom.ink) << c.name;
            EXPECT_EQ(pal.muted, c.startsFrom.muted) << c.name;
        }
        EXPECT_TRUE(sameColor(pal.accent, {0.9, 0.2, 0.4})) << c.name;
        EXPECT_TRUE(sameColor(pal.accentSoft, {0.9, 0.2, 0.4, 0.13})) << c.name;
        EXPECT_TRUE(sameColor(pal.glow, {0.9, 0.2, 0.4, 0.3})) << c.name;
    }
}

// Every custom base gives text that reads on its canvas (3:1 at least), the
// muted text never more than the ink; text that read as it was stays.
TEST(PalTest, CustomTextReadsOnEveryBase) {
    const struct {
        const char* name;
        QColor base;
        double ink, muted; // contrast on the canvas, to within 0.05
    } cases[] = {
        // Those of the palette each starts from.
        {"white", QColor::fromRgbF(1, 1, 1), 12.47, 3.41},
        {"black", QColor::fromRgbF(0, 0, 0), 14.67, 5.87},
        {"yellow", QColor::fromRgbF(1, 1, 0), 11.62, 3.18},
        // The muted text moves toward the ink.
        {"mid-grey, light", QColor::fromRgbF(0.5, 0.5, 0.5), 3.72, 3},
        {"mid-grey, dark", QColor::fromRgbF(0.49f, 0.49f, 0.49f), 3.70, 3},
        {"the default grey", QColor::fromRgbF(1 / 3.0f, 1 / 3.0f, 1 / 3.0f), 6.28, 3},
        {"red", QColor::fromRgbF(1, 0, 0), 3.65, 3},
        {"green", QColor::fromRgbF(0, 1, 0), 9.12, 3},
        {"blue", QColor::fromRgbF(0, 0, 1), 7.24, 3},
        {"cyan", QColor::fromRgbF(0, 1, 1), 9.97, 3},
        {"orange", QColor::fromRgbF(1, 0.5f, 0), 5.36, 3},
        // Neither palette's ink reads on it: the light one goes toward black.
        {"magenta", QColor::fromRgbF(1, 0, 1), 3, 3},
    };
    const QColor accent = QColor::fromRgbF(0.9f, 0.2f, 0.4f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Pal pal = Pal::custom(c.base, accent);
        const double ink = contrastRatio(pal.ink, pal.canvas);
        const double muted = contrastRatio(pal.muted, pal.canvas);
        EXPECT_GE(ink, 3);
        EXPECT_GE(muted, 3);
        EXPECT_LE(muted, ink);
        // Moved only as far as it must: a tenth of the way at a time.
        EXPECT_NEAR(ink, c.ink, c.ink == 3 ? 0.6 : 0.05);
        EXPECT_NEAR(muted, c.muted, c.muted == 3 ? 0.6 : 0.05);
    }
}

// Contrast as WCAG 2 counts it: on linear light, whichever colour is the lighter.
TEST(PalTest, ContrastRatioOfKnownPairs) {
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
