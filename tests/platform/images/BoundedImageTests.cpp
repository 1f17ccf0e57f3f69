/*
 * Tests that BoundedImage::decode and readFile never return a picture larger than the side asked
 * for, whatever the bytes declare. Malformed, oversized or vector input is refused unless vectors
 * are allowed. Each supported raster format decodes with its pixels intact. The fixtures in
 * ImageBombs.h build inputs that cost a decoder far more than their size. The bomb test measures
 * each decode's wall time and peak memory growth, so work done before refusing also counts. The
 * last test checks that a canvas size is read from a GIF or PNG header without decoding.
 */
#include "platform/images/BoundedImage.h"

#include "ImageBombs.h"
#include "PeakMemory.h"
#include "support/EncodedImages.h"
#include "support/WriteTextFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace vellaro {
namespace {

using BoundedImage::Vectors;

using test::compressedTextChunks;
using test::encoded;
using test::filled;
using test::gifWithScreen;
using test::gzip;
using test::icoHolding;
using test::png;
using test::pngChunk;
using test::pngHeaderOnly;
using test::svg;
using test::svgOfShapes;
using test::withChunksAfterHeader;
using test::withLastScanRepeated;

// A one-pixel red GIF.
const QByteArray redGif =
    QByteArray::fromHex("47494638396101000100800000ff00000000002c00000000010001000002024401003b");

// A 2 x 1 PNG with a palette: transparent, then red (its transparency in a tRNS chunk).
QByteArray pngWithTransparency() {
    QImage image(2, 1, QImage::Format_Indexed8);
    image.setColorTable({qRgba(0, 0, 0, 0), qRgb(255, 0, 0)});
    // Index 0 is the fully transparent entry, so pixel (0, 0) must read as qRgba(0, 0, 0, 0) after
    // decoding.
    image.setPixel(0, 0, 0);
    image.setPixel(1, 0, 1);
    return encoded(image, "png");
}

TEST(BoundedImage, IsNeverLargerThanItsSideWhateverTheBytesSay) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int side;
        Vectors vectors;
        QSize expected; // invalid: refused, nothing decoded; empty: any size within the side
    };
    // The 30 MB of padding is spaces, which gzip shrinks to a small stream, so only the inflated
    // size makes it a bomb.
    const QByteArray bomb = gzip(svg(10, 10, 30 * 1024 * 1024));
    // Scaling traces: 1000 x 400 into 512 gives 400 * 512 / 1000 = 204.8, kept as 204. An SVG is
    // refused when vectors are refused, but is drawn at 64 x 32 when they are allowed. A 5600 px
    // GIF screen is refused at side 64 even with vectors allowed.
    const Case cases[] = {
        {"a small image as it is", png(QSize(20, 10)), 512, Vectors::refused, QSize(20, 10)},
        {"a large image scaled, its aspect kept", png(QSize(1000, 400)), 512, Vectors::refused,
         QSize(512, 204)},
        {"the fuzzer's GIF of 28 bytes",
         QByteArray::fromHex("474946383961a00fa00f0000002c00004c010001000002024401003b"), 512,
         Vectors::refused, QSize(0, 0)},
        {"a GIF whose screen passes the cap", gifWithScreen(60000), 512, Vectors::refused, QSize()},
        {"a GIF icon of 28 bytes on a 5600 px screen", gifWithScreen(5600), 64, Vectors::allowed,
         QSize()},
        {"a PNG header promising ten gigapixels", pngHeaderOnly(100000, 100000), 512,
         Vectors::refused, QSize()},
        {"not an image", QByteArray("plain words"), 512, Vectors::refused, QSize()},
        {"an SVG offered as a PNG", svg(100000, 50000), 512, Vectors::refused, QSize()},
        {"an SVG icon drawn at the side asked for", svg(100000, 50000), 64, Vectors::allowed,
         QSize(64, 32)},
        {"an SVGZ that inflates to 30 MB", bomb, 64, Vectors::allowed, QSize()},
        {"an SVG past the vector bound", svg(10, 10, BoundedImage::maximumVectorBytes + 1), 64,
         Vectors::allowed, QSize()},
        {"a PNG with a critical chunk no decoder knows",
         withChunksAfterHeader(png(QSize(4, 4)), pngChunk("ABCD", "x")), 64, Vectors::refused,
         QSize()},
        {"an icon whose picture lies past its end", icoHolding(png(QSize(4, 4))).chopped(1), 64,
         Vectors::refused, QSize()},
        {"a JPEG of as many scans as allowed",
         withLastScanRepeated(encoded(filled(QSize(16, 16), Qt::red), "jpeg", true),
                              BoundedImage::maximumJpegScans - 9),
         64, Vectors::refused, QSize(16, 16)},
    };
    // The fixture itself stays under 100 KB, so its refusal comes from what it inflates to, not
    // from its length.
    EXPECT_LT(bomb.size(), 100 * 1024) << "the fixture is a bomb";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = BoundedImage::decode(c.bytes, c.side, c.vectors);
        // A null image has zero width and height, so these bounds also hold for refused input.
        EXPECT_LE(image.width(), c.side);
        EXPECT_LE(image.height(), c.side);
        // QSize() is invalid and demands a null image. QSize(0, 0) is valid but empty, and then
        // only the side bound is checked.
        if (!c.expected.isValid()) {
            EXPECT_TRUE(image.isNull());
        } else if (!c.expected.isEmpty()) {
            EXPECT_EQ(image.size(), c.expected);
        }
    }
}

TEST(BoundedImage, DecodesEachAllowedFormat) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize expected;
        std::optional<QRgb> firstPixel; // none: near red, as a JPEG keeps it
    };
    const QImage red = filled(QSize(6, 4), Qt::red);
    const Case cases[] = {
        {"PNG", png(QSize(6, 4)), QSize(6, 4), QColor(Qt::darkCyan).rgb()},
        {"PNG with text, transparency kept",
         withChunksAfterHeader(pngWithTransparency(), pngChunk("tEXt", QByteArray("Title\0a", 7)) +
                                                          compressedTextChunks(2, 100)),
         QSize(2, 1), qRgba(0, 0, 0, 0)},
        {"JPEG", encoded(red, "jpeg"), QSize(6, 4), std::nullopt},
        {"progressive JPEG", encoded(red, "jpeg", true), QSize(6, 4), std::nullopt},
        {"GIF", redGif, QSize(1, 1), qRgb(255, 0, 0)},
        {"BMP", encoded(red, "bmp"), QSize(6, 4), qRgb(255, 0, 0)},
        {"ICO", encoded(red, "ico"), QSize(6, 4), qRgb(255, 0, 0)},
        {"ICO holding a PNG", icoHolding(encoded(red, "png")), QSize(6, 4), qRgb(255, 0, 0)},
        {"XPM", encoded(red, "xpm"), QSize(6, 4), qRgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every fixture is smaller than 64, so each size comes back unscaled.
        const QImage image = BoundedImage::decode(c.bytes, 64);
        EXPECT_EQ(image.size(), c.expected);
        if (c.firstPixel)
            EXPECT_EQ(image.pixel(0, 0), *c.firstPixel);
        else
            EXPECT_GT(qRed(image.pixel(0, 0)), 200);
    }
}

// Refused (or read without what makes them a bomb) by their bytes, before a
// decoder inflates or parses them: a bound on the result is no bound on the
// work, so the work is measured.
TEST(BoundedImage, BombsCostNoMoreThanTheirBytes) {
    struct Case {
        const char* name;
        QByteArray bytes;
        Vectors vectors;
        QSize expected; // invalid: refused
    };
    const Case cases[] = {
        {"an SVGZ of 300,000 shapes", gzip(svgOfShapes(300000)), Vectors::allowed, QSize()},
        {"a plain SVG of 80,000 shapes", svgOfShapes(80000), Vectors::allowed, QSize()},
        {"a PNG whose 64 text chunks inflate to 1 MB each",
         withChunksAfterHeader(png(QSize(20, 10)), compressedTextChunks(64, 1024 * 1024)),
         Vectors::refused, QSize(20, 10)},
        {"an icon holding that PNG",
         icoHolding(
             withChunksAfterHeader(png(QSize(20, 10)), compressedTextChunks(64, 1024 * 1024))),
         Vectors::allowed, QSize(20, 10)},
        {"a progressive JPEG whose last scan comes 5,000 times",
         withLastScanRepeated(encoded(filled(QSize(1024, 1024), Qt::red), "jpeg", true), 5000),
         Vectors::refused, QSize()},
    };
    // Loading the plug-ins is not counted.
    for (const char* format : {"png", "jpeg", "ico"})
        BoundedImage::decode(encoded(filled(QSize(2, 2), Qt::red), format), 64);
    // The SVG path gets its own warm-up decode, with vectors allowed, so the first vector case is
    // not charged for it.
    BoundedImage::decode(svg(2, 2), 64, Vectors::allowed);
    // Wide enough for a machine loaded on every core; an unbounded decode
    // of any of these takes seconds and hundreds of megabytes.
    constexpr double maximumMilliseconds = 1000;
    // 32 MiB of peak growth, compared against costOf's bytes (its KiB readings times 1024).
    constexpr qint64 maximumPeakGrowth = 32 * 1024 * 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image;
        const auto cost =
            test::costOf([&] { image = BoundedImage::decode(c.bytes, 64, c.vectors); });
        // costOf gives nullopt when /proc/self/clear_refs cannot be written or /proc/self/status
        // cannot be read.
        ASSERT_TRUE(cost) << "the kernel lets no peak memory be measured";
        // The input size in KB, the time and the peak growth in MB are stored in the test report
        // for each case.
        RecordProperty(c.name, QStringLiteral("%1 KB: %2 ms, %3 MB")
                                   .arg(c.bytes.size() / 1024)
                                   .arg(cost->milliseconds, 0, 'f', 1)
                                   .arg(double(cost->peakGrowthBytes) / (1024 * 1024), 0, 'f', 1)
                                   .toStdString());
        EXPECT_LT(cost->milliseconds, maximumMilliseconds);
        EXPECT_LT(cost->peakGrowthBytes, maximumPeakGrowth);
        // Two PNG cases expect 20 x 10: the picture decodes even though its text chunks would
        // inflate to 64 MB.
        if (c.expected.isValid())
            EXPECT_EQ(image.size(), c.expected);
        else
            EXPECT_TRUE(image.isNull());
    }
}

TEST(BoundedImage, ReadsOnlySmallRegularFiles) {
    QTemporaryDir root;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        EXPECT_TRUE(test::writeTextFile(root.filePath(name), bytes)) << name;
        return root.filePath(name);
    };
    const QString huge = root.filePath("huge.png");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png(QSize(8, 8)));
        // Resizing without writing makes the file larger than maximumFileBytes while using little
        // disk, so it is refused by its size alone.
        ASSERT_TRUE(file.resize(BoundedImage::maximumFileBytes + 1)); // sparse
    }
    struct Case {
        const char* name;
        QString path;
        QSize expected; // invalid: nothing
    };
    // Vector icons are drawn at the side asked for, so a 48 px SVG comes back 64 x 64, while a 256
    // px PNG is scaled down to it.
    const Case cases[] = {
        {"an icon", write("icon.png", png(QSize(256, 256))), QSize(64, 64)},
        {"a vector icon", write("icon.svg", svg(48, 48)), QSize(64, 64)},
        {"an icon whose GIF screen is 5600 px", write("icon.gif", gifWithScreen(5600)), QSize()},
        {"a file past the bound", huge, QSize()},
        {"a folder", root.path(), QSize()},
        {"a missing file", root.filePath("missing.png"), QSize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = BoundedImage::readFile(c.path, 64, Vectors::allowed);
        if (!c.expected.isValid())
            EXPECT_TRUE(image.isNull());
        else
            EXPECT_EQ(image.size(), c.expected);
    }
}

TEST(BoundedImage, TheCanvasAGifDeclaresIsReadFromItsHeader) {
    // The canvas comes from the GIF screen fields or the PNG header alone, with no pixels decoded.
    EXPECT_EQ(BoundedImage::declaredCanvasSize(gifWithScreen(4000)), QSize(4000, 4000));
    EXPECT_EQ(BoundedImage::declaredCanvasSize(pngHeaderOnly(7, 9)), QSize(7, 9));
    // Seven bytes end before the screen size fields, so the result is an invalid QSize.
    EXPECT_FALSE(BoundedImage::declaredCanvasSize(QByteArray("GIF89a\x01")).isValid())
        << "too short";
}

} // namespace
} // namespace vellaro
