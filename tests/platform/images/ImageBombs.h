#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <zlib.h>

// Pictures that cost a decoder far more than their bytes, and the pieces to
// build them, made by the tests themselves.
namespace vellaro::test {

// `plain` as a gzip stream, as an .svgz file holds it.
inline QByteArray gzip(const QByteArray& plain) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(plain.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// `plain` as a zlib stream, as a PNG's compressed chunks hold it.
inline QByteArray zlibStream(const QByteArray& plain) {
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(plain.constData()), uLong(plain.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

// A red SVG that says it is `width` x `height`, padded to `bytes` long.
inline QByteArray svg(int width, int height, qsizetype bytes = 0) {
    QByteArray text = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                                     "height=\"%2\"><rect width=\"%1\" height=\"%2\" "
                                     "fill=\"red\"/></svg>")
                          .arg(width)
                          .arg(height)
                          .toUtf8();
    if (bytes > text.size())
        text.insert(text.indexOf("<rect"), QByteArray(bytes - text.size(), ' '));
    return text;
}

// An SVG of `shapes` small rectangles: every one a node the parser keeps.
inline QByteArray svgOfShapes(int shapes) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">" +
           QByteArray("<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\" fill=\"red\"/>")
               .repeated(shapes) +
           "</svg>";
}

inline QByteArray encoded(const QImage& image, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

inline QImage filled(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32) {
    QImage image(size, format);
    image.fill(colour);
    return image;
}

// One PNG chunk: length, type, data and checksum.
inline QByteArray pngChunk(const char (&type)[5], const QByteArray& data) {
    QByteArray chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(char(quint32(data.size()) >> shift));
    chunk.append(type, 4).append(data);
    const uLong crc = crc32(crc32(0, reinterpret_cast<const Bytef*>(type), 4),
                            reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(char(quint32(crc) >> shift));
    return chunk;
}

// `png` with `chunks` put right after its header, where a decoder reads them
// before any pixel.
inline QByteArray withChunksAfterHeader(QByteArray png, const QByteArray& chunks) {
    constexpr qsizetype afterHeader = 8 + 12 + 13;
    return png.insert(afterHeader, chunks);
}

// `count` compressed text chunks, zTXt and iTXt by turns, each of which
// inflates to `inflatedBytes`.
inline QByteArray compressedTextChunks(int count, qsizetype inflatedBytes) {
    const QByteArray text = zlibStream(QByteArray(inflatedBytes, 'a'));
    QByteArray chunks;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0)
            chunks += pngChunk("zTXt", QByteArray("Comment\0\0", 9) + text);
        else // keyword, compressed, deflate, no language, no translated keyword
            chunks += pngChunk("iTXt", QByteArray("Comment\0\1\0\0\0", 12) + text);
    }
    return chunks;
}

// A progressive `jpeg` whose last scan comes `times` times over; a decoder
// makes a pass over the whole picture for each.
inline QByteArray withLastScanRepeated(const QByteArray& jpeg, int times) {
    const qsizetype scan = jpeg.lastIndexOf("\xff\xda");
    const qsizetype end = jpeg.lastIndexOf("\xff\xd9");
    return jpeg.left(scan) + jpeg.mid(scan, end - scan).repeated(times) + jpeg.mid(end);
}

// An icon file whose one picture is `png`.
inline QByteArray icoHolding(const QByteArray& png) {
    QByteArray ico("\0\0\1\0\1\0", 6);
    // 256 x 256 (written as 0), no palette, one plane, 32 bits, then size and offset.
    ico += QByteArray("\0\0\0\0\1\0\x20\0", 8);
    for (const quint32 value : {quint32(png.size()), quint32(6 + 16)})
        for (int shift = 0; shift < 32; shift += 8)
            ico.append(char(value >> shift));
    return ico + png;
}

} // namespace vellaro::test
