#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace vellaro::test {

// A PNG of `size`, filled with one colour.
inline QByteArray png(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A one-pixel GIF of 28 bytes whose logical screen says `side` x `side`.
inline QByteArray gifWithScreen(int side) {
    QByteArray bytes =
        QByteArray::fromHex("474946383961a00fa00f0000002c00004c010001000002024401003b");
    bytes[6] = char(side & 0xff);
    bytes[7] = char(side >> 8);
    bytes[8] = char(side & 0xff);
    bytes[9] = char(side >> 8);
    return bytes;
}

// A PNG whose header promises `width` x `height`, with nothing behind it
// that decodes.
inline QByteArray pngHeaderOnly(quint32 width, quint32 height) {
    QByteArray bytes = png(QSize(1, 1));
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = char(width >> (24 - 8 * i));
        bytes[20 + i] = char(height >> (24 - 8 * i));
    }
    return bytes;
}

} // namespace vellaro::test
