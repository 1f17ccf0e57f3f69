#include "platform/images/BoundedImage.h"

#include "support/EncodedImages.h"
#include "support/WriteTextFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zlib.h>

namespace vellaro {
namespace {

using BoundedImage::Vectors;

using test::gifWithScreen;
using test::png;
using test::pngHeaderOnly;

// A red SVG that says it is `width` x `height`, padded to `bytes` long.
QByteArray svg(int width, int height, qsizetype bytes = 0) {
    QByteArray text = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                                     "height=\"%2\"><rect width=\"%1\" height=\"%2\" "
                                     "fill=\"red\"/></svg>")
                          .arg(width)
                          .arg(height)
                          .toUtf8();
    if (bytes > text.size())
        text.insert(text.indexOf("<rect"), QByteArray(bytes - text.size(), ' '));
    return text;
}

// `plain` as a gzip stream, as an .svgz file holds it.
QByteArray gzip(const QByteArray& plain) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(plain.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

TEST(BoundedImage, IsNeverLargerThanItsSideWhateverTheBytesSay) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int side;
        Vectors vectors;
        QSize expected; // invalid: refused, nothing decoded; empty: any size within the side
    };
    const QByteArray bomb = gzip(svg(10, 10, 30 * 1024 * 1024));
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
    };
    EXPECT_LT(bomb.size(), 100 * 1024) << "the fixture is a bomb";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = BoundedImage::decode(c.bytes, c.side, c.vectors);
        EXPECT_LE(image.width(), c.side);
        EXPECT_LE(image.height(), c.side);
        if (!c.expected.isValid())
            EXPECT_TRUE(image.isNull());
        else if (!c.expected.isEmpty())
            EXPECT_EQ(image.size(), c.expected);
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
        ASSERT_TRUE(file.resize(BoundedImage::maximumFileBytes + 1)); // sparse
    }
    struct Case {
        const char* name;
        QString path;
        QSize expected; // invalid: nothing
    };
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
    EXPECT_EQ(BoundedImage::declaredCanvasSize(gifWithScreen(4000)), QSize(4000, 4000));
    EXPECT_EQ(BoundedImage::declaredCanvasSize(pngHeaderOnly(7, 9)), QSize(7, 9));
    EXPECT_FALSE(BoundedImage::declaredCanvasSize(QByteArray("GIF89a\x01")).isValid())
        << "too short";
}

} // namespace
} // namespace vellaro
