#include "platform/clipboard/ImageThumbnail.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

QByteArray png(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A one-pixel GIF whose logical screen says `side` x `side`.
QByteArray gifWithScreen(int side) {
    QByteArray bytes =
        QByteArray::fromHex("474946383961a00fa00f0000002c00004c010001000002024401003b");
    bytes[6] = char(side & 0xff);
    bytes[7] = char(side >> 8);
    bytes[8] = char(side & 0xff);
    bytes[9] = char(side >> 8);
    return bytes;
}

// A PNG whose header promises `size`, with nothing behind it that decodes.
QByteArray pngHeaderOnly(quint32 width, quint32 height) {
    QByteArray bytes = png(QSize(1, 1));
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = char(width >> (24 - 8 * i));
        bytes[20 + i] = char(height >> (24 - 8 * i));
    }
    return bytes;
}

TEST(ImageThumbnail, IsNeverLargerThanItsSideWhateverTheHeaderSays) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize expected; // invalid: refused, nothing decoded; empty: any size within the side
    };
    const Case cases[] = {
        {"SmallImageAsItIs", png(QSize(20, 10)), QSize(20, 10)},
        {"LargeImageScaledKeepingItsAspect", png(QSize(1000, 400)), QSize(512, 204)},
        {"TheFuzzersGifOf28Bytes",
         QByteArray::fromHex("474946383961a00fa00f0000002c00004c010001000002024401003b"),
         QSize(0, 0)},
        {"GifWhoseScreenPassesTheCap", gifWithScreen(60000), QSize()},
        {"PngHeaderPromisingTenGigapixels", pngHeaderOnly(100000, 100000), QSize()},
        {"NotAnImage", QByteArray("plain words"), QSize()},
        {"SvgOfferedAsAPng",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"900\" height=\"900\"/>", QSize()},
    };
    for (const Case& c : cases) {
        const QImage thumbnail = imageThumbnail(c.bytes);
        EXPECT_LE(thumbnail.width(), 512) << c.name;
        EXPECT_LE(thumbnail.height(), 512) << c.name;
        if (!c.expected.isValid()) {
            EXPECT_TRUE(thumbnail.isNull()) << c.name;
        } else if (!c.expected.isEmpty()) {
            EXPECT_EQ(thumbnail.size(), c.expected) << c.name;
        }
    }
}

} // namespace
} // namespace vellaro
