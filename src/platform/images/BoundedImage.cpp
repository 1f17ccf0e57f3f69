#include "platform/images/BoundedImage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <climits>
#include <cstdint>

namespace vellaro::BoundedImage {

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

bool isRaster(const QByteArray& format) {
    static const QByteArrayList known = {"png",  "jpeg", "jpg", "gif",  "bmp",
                                         "webp", "ico",  "xpm", "tiff", "tif"};
    return known.contains(format);
}

bool isGzip(const QByteArray& encoded) {
    return encoded.startsWith("\x1f\x8b");
}

QImage scaledWithin(QImage image, int maximumSide) {
    // Scaling is asked of the reader, which may not do it (or decode to a canvas).
    if (image.width() > maximumSide || image.height() > maximumSide)
        image =
            image.scaled(maximumSide, maximumSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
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

QImage decode(const QByteArray& encoded, int maximumSide, Vectors vectors) {
    if (maximumSide <= 0)
        return {};
    QBuffer buffer;
    buffer.setData(encoded);
    QImageReader reader(&buffer);
    // Four bytes a pixel; a decoder that asks for more gives nothing.
    reader.setAllocationLimit(int(maximumDecodedPixels * 4 / (1024 * 1024)));
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    if (format == "svg") {
        if (vectors == Vectors::refused || isGzip(encoded) || encoded.size() > maximumVectorBytes)
            return {};
        // Drawn at the side asked for, whatever size the picture names.
        const QSize drawn = size.isValid() && !size.isEmpty()
                                ? size.scaled(maximumSide, maximumSide, Qt::KeepAspectRatio)
                                : QSize(maximumSide, maximumSide);
        reader.setScaledSize(drawn.expandedTo(QSize(1, 1)));
        return scaledWithin(reader.read(), maximumSide);
    }
    if (!isRaster(format))
        return {};
    const QSize declared = declaredCanvasSize(encoded);
    const QSize canvas = declared.isValid() ? size.expandedTo(declared) : size;
    // Refused before anything is decoded: no size, or one the cap does not allow.
    if (!size.isValid() || size.isEmpty() ||
        qint64(canvas.width()) * canvas.height() > maximumDecodedPixels)
        return {};
    if (size.width() > maximumSide || size.height() > maximumSide)
        reader.setScaledSize(size.scaled(maximumSide, maximumSide, Qt::KeepAspectRatio));
    return scaledWithin(reader.read(), maximumSide);
}

QImage readFile(const QString& path, int maximumSide, Vectors vectors) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maximumFileBytes)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Read no further than the bound, whatever the file grew to meanwhile.
    const QByteArray encoded = file.read(maximumFileBytes + 1);
    if (encoded.size() > maximumFileBytes)
        return {};
    return decode(encoded, maximumSide, vectors);
}

} // namespace vellaro::BoundedImage
