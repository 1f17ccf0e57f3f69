#include "platform/clipboard/ImageThumbnail.h"

#include <QBuffer>
#include <QImageReader>

namespace vellaro {

namespace {

int littleEndian16(const QByteArray& bytes, int at) {
    return std::uint8_t(bytes[at]) | (std::uint8_t(bytes[at + 1]) << 8);
}

qint64 bigEndian32(const QByteArray& bytes, int at) {
    qint64 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | std::uint8_t(bytes[at + i]);
    return value;
}

} // namespace

QSize declaredCanvasSize(const QByteArray& encoded) {
    // Qt's GIF reader reports the first frame's size but paints it on a
    // canvas as large as the logical screen.
    if ((encoded.startsWith("GIF87a") || encoded.startsWith("GIF89a")) && encoded.size() >= 10)
        return QSize(littleEndian16(encoded, 6), littleEndian16(encoded, 8));
    if (encoded.startsWith("\x89PNG\r\n\x1a\n") && encoded.size() >= 24) {
        const qint64 width = bigEndian32(encoded, 16);
        const qint64 height = bigEndian32(encoded, 20);
        if (width > INT_MAX || height > INT_MAX)
            return QSize(INT_MAX, INT_MAX);
        return QSize(int(width), int(height));
    }
    return {};
}

QImage imageThumbnail(const QByteArray& encoded, int maximumSide) {
    QBuffer buffer;
    buffer.setData(encoded);
    QImageReader reader(&buffer);
    // Four bytes a pixel; a decoder that asks for more gives nothing.
    reader.setAllocationLimit(int(maximumDecodedPixels * 4 / (1024 * 1024)));
    const QSize size = reader.size();
    const QSize declared = declaredCanvasSize(encoded);
    const QSize canvas = declared.isValid() ? size.expandedTo(declared) : size;
    // Refused before anything is decoded: no size, or one the cap does not allow.
    if (!size.isValid() || size.isEmpty() ||
        qint64(canvas.width()) * canvas.height() > maximumDecodedPixels)
        return {};
    if (size.width() > maximumSide || size.height() > maximumSide)
        reader.setScaledSize(size.scaled(maximumSide, maximumSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    // Scaling is asked of the reader, which may not do it (or decode to a canvas).
    if (image.width() > maximumSide || image.height() > maximumSide)
        image =
            image.scaled(maximumSide, maximumSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace vellaro
