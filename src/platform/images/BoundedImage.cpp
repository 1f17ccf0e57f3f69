#include "platform/images/BoundedImage.h"

#include "platform/images/EncodedFormat.h"
#include "platform/images/IcoFirstImage.h"
#include "platform/images/JpegScanCount.h"
#include "platform/images/PngDrawableChunks.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <climits>
#include <cstdint>
#include <optional>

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

QImage scaledWithin(QImage image, int maximumSide) {
    // Scaling is asked of the reader, which may not do it (or decode to a canvas).
    if (image.width() > maximumSide || image.height() > maximumSide)
        image =
            image.scaled(maximumSide, maximumSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// The reader for `format` alone: no other plug-in is asked to guess.
struct ReaderOf {
    ReaderOf(const QByteArray& encoded, const char* format) : reader(&buffer, format) {
        buffer.setData(encoded);
        reader.setAutoDetectImageFormat(false);
        // Four bytes a pixel; a decoder that asks for more gives nothing.
        reader.setAllocationLimit(int(maximumDecodedPixels * 4 / (1024 * 1024)));
    }
    QBuffer buffer;
    QImageReader reader;
};

QImage decodedRaster(const QByteArray& encoded, const char* format, int maximumSide) {
    ReaderOf of(encoded, format);
    QImageReader& reader = of.reader;
    const QSize size = reader.size();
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

QImage decodedPng(QByteArrayView png, int maximumSide) {
    const std::optional<QByteArray> drawable = pngDrawableChunks(png);
    if (!drawable)
        return {};
    return decodedRaster(*drawable, "png", maximumSide);
}

QImage drawnVector(const QByteArray& encoded, int maximumSide) {
    ReaderOf of(encoded, "svg");
    QImageReader& reader = of.reader;
    const QSize size = reader.size();
    // Drawn at the side asked for, whatever size the picture names.
    const QSize drawn = size.isValid() && !size.isEmpty()
                            ? size.scaled(maximumSide, maximumSide, Qt::KeepAspectRatio)
                            : QSize(maximumSide, maximumSide);
    reader.setScaledSize(drawn.expandedTo(QSize(1, 1)));
    return scaledWithin(reader.read(), maximumSide);
}

} // namespace

QSize declaredCanvasSize(const QByteArray& encoded) {
    // Qt's GIF reader reports the first frame's size but paints it on a
    // canvas as large as the logical screen.
    const EncodedFormat format = encodedFormatOf(encoded);
    if (format == EncodedFormat::gif && encoded.size() >= 10)
        return QSize(littleEndian16(encoded, 6), littleEndian16(encoded, 8));
    if (format == EncodedFormat::png && encoded.size() >= 24) {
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
    // The bytes pick the one reader asked; each format's own bombs are
    // defused before it runs.
    switch (encodedFormatOf(encoded)) {
    case EncodedFormat::png:
        return decodedPng(encoded, maximumSide);
    case EncodedFormat::jpeg:
        if (jpegScanCount(encoded) > maximumJpegScans)
            return {};
        return decodedRaster(encoded, "jpeg", maximumSide);
    case EncodedFormat::gif:
        return decodedRaster(encoded, "gif", maximumSide);
    case EncodedFormat::bmp:
        return decodedRaster(encoded, "bmp", maximumSide);
    case EncodedFormat::xpm:
        return decodedRaster(encoded, "xpm", maximumSide);
    case EncodedFormat::ico: {
        // The decoder hands a PNG inside an icon to the PNG reader whole:
        // it gets the same walk as any other.
        const QByteArrayView first = icoFirstImage(encoded);
        if (first.isEmpty())
            return {};
        if (encodedFormatOf(first) == EncodedFormat::png)
            return decodedPng(first, maximumSide);
        return decodedRaster(encoded, "ico", maximumSide);
    }
    case EncodedFormat::svg:
        if (vectors == Vectors::refused || encoded.size() > maximumVectorBytes)
            return {};
        return drawnVector(encoded, maximumSide);
    case EncodedFormat::gzip:
    case EncodedFormat::unknown:
        break;
    }
    return {};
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
