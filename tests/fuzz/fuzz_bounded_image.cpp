// Any bytes as an icon file or a copied image: never larger than the side
// asked for, whatever the header claims, vector pictures allowed.
#include "FuzzCheck.h"
#include "platform/images/BoundedImage.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

using namespace vellaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_bounded_image";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const int side : {64, 512}) {
        const QImage image = BoundedImage::decode(bytes, side, BoundedImage::Vectors::allowed);
        FUZZ_CHECK(image.width() <= side && image.height() <= side);
    }
    return 0;
}
