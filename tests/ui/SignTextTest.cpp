#include "ui/SignText.h"
#include "support/MissingGlyphs.h"
#include "ui/KitPaint.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

QImage drawn(const QFont& font, const QString& text, bool throughSignText) {
    QImage image(80, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    if (throughSignText)
        SignText::draw(painter, image.rect(), Qt::AlignCenter, text);
    else
        painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

int inkedPixels(const QImage& image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
    return inked;
}

// The signs the console's texts hold ("＋ Pin", "＋ Mute Mic", the library
// tiles' handle): one the fonts on hand lack is drawn as a shape of ours,
// not as the empty box the font draws; one they have is the font's own.
TEST(SignText, SignsNoFontDrawsAreShapesOfOurs) {
    const QFont font = KitPaint::font(24);
    struct Case {
        const char* name;
        QString text;
        char32_t sign;
    };
    const Case cases[] = {
        {"full-width plus", QStringLiteral("＋"), 0xFF0B},
        {"drag handle", QStringLiteral("⠿"), 0x283F},
        {"plus before a word", QStringLiteral("＋ Pin"), 0xFF0B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool lacking = test::missingGlyphs(QString::fromUcs4(&c.sign, 1), font) > 0;
        EXPECT_EQ(SignText::fontDraws(font, c.sign), !lacking);
        const QImage ours = drawn(font, c.text, true);
        const QImage plain = drawn(font, c.text, false);
        EXPECT_GT(inkedPixels(ours), 0);
        if (lacking)
            EXPECT_NE(ours, plain) << "the font's empty box";
        else
            EXPECT_EQ(ours, plain);
        EXPECT_GT(SignText::advance(font, c.text), 0);
    }
}

// The plus drawn for a font without one is a cross: ink where its strokes
// meet, which an empty box lacks.
TEST(SignText, APlusIsACrossOnTheCapitalsMiddle) {
    const QFont font = KitPaint::font(24);
    if (SignText::fontDraws(font, 0xFF0B))
        GTEST_SKIP() << "the test's font set has a full-width plus";
    const QImage image = drawn(font, QStringLiteral("＋"), true);
    const QFontMetricsF metrics(font);
    const double baseline = (image.height() - metrics.height()) / 2 + metrics.ascent();
    const QPoint middle(image.width() / 2, int(baseline - metrics.capHeight() / 2));
    EXPECT_GT(image.pixelColor(middle).alpha(), 128);
    EXPECT_EQ(image
                  .pixelColor(middle +
                              QPoint(int(metrics.capHeight() / 3), -int(metrics.capHeight() / 3)))
                  .alpha(),
              0);
}

} // namespace
} // namespace vellaro
