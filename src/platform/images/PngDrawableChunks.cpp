/*
 * Rebuilds a PNG from the signature and the chunks needed to draw it. The chunks are walked one by
 * one from just after the signature, and each is checked before it is kept or skipped. The walk
 * ends at IEND or when the bytes run out.
 */
#include "platform/images/PngDrawableChunks.h"

#include <algorithm>
#include <cstdint>

namespace vellaro {

namespace {

constexpr QByteArrayView signature("\x89PNG\r\n\x1a\n", 8);
// Its length, type and checksum around the data.
constexpr qsizetype chunkOverhead = 12;

quint32 bigEndian32(QByteArrayView bytes, qsizetype at) {
    quint32 value = 0;
    for (qsizetype i = 0; i < 4; ++i)
        value = (value << 8) | std::uint8_t(bytes[at + i]);
    return value;
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isCritical(QByteArrayView type) {
    // PNG marks a chunk critical by an uppercase first letter in its type.
    return type[0] >= 'A' && type[0] <= 'Z';
}

bool isKnownCritical(QByteArrayView type) {
    return type == "IHDR" || type == "PLTE" || type == "IDAT" || type == "IEND";
}

} // namespace

std::optional<QByteArray> pngDrawableChunks(QByteArrayView png) {
    if (!png.startsWith(signature))
        return std::nullopt;
    QByteArray drawable(signature.data(), signature.size());
    qsizetype at = signature.size();
    bool first = true;
    // Stops once fewer than the 8 bytes of a length and type remain; any shorter tail is dropped.
    while (at + 8 <= png.size()) {
        const quint32 length = bigEndian32(png, at);
        const QByteArrayView type = png.sliced(at + 4, 4);
        if (length > 0x7fffffffu || !std::all_of(type.begin(), type.end(), isLetter))
            return std::nullopt;
        if (first && (type != "IHDR" || length != 13))
            return std::nullopt;
        if (isCritical(type) && !isKnownCritical(type))
            return std::nullopt;
        first = false;
        // A truncated last chunk is handed on as it is: the decoder says what it makes of it.
        const qsizetype end = std::min(png.size(), at + chunkOverhead + qsizetype(length));
        if (isCritical(type) || type == "tRNS")
            drawable.append(png.sliced(at, end - at));
        if (type == "IEND")
            break;
        at = end;
    }
    // Refused when not one chunk was read, as for bare signature bytes.
    if (first)
        return std::nullopt;
    return drawable;
}

} // namespace vellaro
