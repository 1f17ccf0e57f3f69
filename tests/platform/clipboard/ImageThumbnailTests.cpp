/*
 * Checks that imageThumbnail turns encoded image bytes into a thumbnail no larger than 512 on
 * either side. It must return a null image for bytes it refuses, including headers that claim
 * sizes past its cap.
 */
#include "platform/clipboard/ImageThumbnail.h"

#include "support/EncodedImages.h"

#include <QImage>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::gifWithScreen;
using test::png;
using test::pngHeaderOnly;

TEST(ImageThumbnail, IsNeverLargerThanItsSideWhateverTheHeaderSays) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize expected; // invalid: refused, nothing decoded; empty: any size within the side
    };
    // At 1000 by 400, scaling to width 512 gives a height of 400 × 512 / 1000 = 204.8, which is
    // kept as 204.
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
    // The side bound is checked for every case, refused ones included; a null image has zero width
    // and height.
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
