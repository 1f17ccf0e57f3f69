// A window's saved frame as defaults.ini holds it, whatever it says: either
// refused, or a rectangle within X's 16-bit geometry whose text form reads
// back as the same rectangle. The sanitizers catch a sum that overflows.
#include "FuzzCheck.h"
#include "platform/keptfiles/FrameAutosave.h"

#include <cstddef>
#include <cstdint>

using namespace vellaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QRect> frame = FrameAutosave::parse(text);
    if (!frame)
        return 0;
    FUZZ_CHECK(frame->width() > 0 && frame->width() <= 65535);
    FUZZ_CHECK(frame->height() > 0 && frame->height() <= 65535);
    FUZZ_CHECK(frame->x() >= -32768 && frame->x() <= 32767);
    FUZZ_CHECK(frame->y() >= -32768 && frame->y() <= 32767);
    FUZZ_CHECK(FrameAutosave::parse(FrameAutosave::format(*frame)) == frame);
    return 0;
}
