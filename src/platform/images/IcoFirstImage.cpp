#include "platform/images/IcoFirstImage.h"

#include <cstdint>

namespace vellaro {

namespace {

quint32 littleEndian(QByteArrayView bytes, qsizetype at, int width) {
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[at + i]);
    return value;
}

// The directory's header, then entries of 16 bytes: the first one's size
// and offset sit at 8 and 12 within it.
constexpr qsizetype headerBytes = 6;
constexpr qsizetype entryBytes = 16;

} // namespace

QByteArrayView icoFirstImage(QByteArrayView ico) {
    if (ico.size() < headerBytes + entryBytes || littleEndian(ico, 4, 2) == 0)
        return {};
    const qint64 size = littleEndian(ico, headerBytes + 8, 4);
    const qint64 offset = littleEndian(ico, headerBytes + 12, 4);
    if (offset > ico.size() || size > ico.size() - offset)
        return {};
    return ico.sliced(offset, size);
}

} // namespace vellaro
