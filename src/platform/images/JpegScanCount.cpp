#include "platform/images/JpegScanCount.h"

#include <cstdint>

namespace vellaro {

namespace {

constexpr std::uint8_t endOfImage = 0xd9;
constexpr std::uint8_t startOfScan = 0xda;

// Markers without a length: start of image, restarts, and TEM.
bool standsAlone(std::uint8_t marker) {
    return marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01;
}

} // namespace

int jpegScanCount(QByteArrayView jpeg) {
    const auto byte = [&](qsizetype at) { return std::uint8_t(jpeg[at]); };
    int scans = 0;
    qsizetype at = 2; // past the start of image
    for (;;) {
        // 0xff 0x00 is a stuffed byte in entropy-coded data, 0xff 0xff fill.
        while (at + 1 < jpeg.size() &&
               (byte(at) != 0xff || byte(at + 1) == 0x00 || byte(at + 1) == 0xff))
            ++at;
        if (at + 1 >= jpeg.size())
            break;
        const std::uint8_t marker = byte(at + 1);
        at += 2;
        if (marker == endOfImage)
            break;
        if (standsAlone(marker))
            continue;
        if (at + 2 > jpeg.size())
            break;
        if (marker == startOfScan)
            ++scans;
        at += (qsizetype(byte(at)) << 8) | byte(at + 1);
    }
    return scans;
}

} // namespace vellaro
