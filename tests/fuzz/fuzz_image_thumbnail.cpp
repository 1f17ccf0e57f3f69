// The clipboard's thumbnail of any bytes offered as an image: never larger
// than its promised side, whatever the header claims.
#include "FuzzCheck.h"
#include "platform/clipboard/ImageThumbnail.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

using namespace vellaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_image_thumbnail";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QImage thumbnail = imageThumbnail(bytes);
    FUZZ_CHECK(thumbnail.width() <= 512 && thumbnail.height() <= 512);
    return 0;
}
