#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace vellaro {

// Every image another program made (a clipboard owner's bytes, an icon file a
// desktop entry names) is decoded here, within bounds decided from the bytes
// before any decoder runs: their first bytes pick one of the usual raster
// formats (PNG, JPEG, GIF, BMP, ICO, XPM) and only that format's reader is
// asked; a header asking for more than `maximumDecodedPixels` is refused; a
// PNG is handed on without its text and other metadata chunks; a JPEG of
// more than `maximumJpegScans` scans is refused. The result is scaled to at
// most `maximumSide` a side. A vector picture is drawn only where allowed,
// from a small plain file, at the side asked for; a compressed one (an SVGZ
// can inflate a thousandfold) never. Null when refused or undecodable. Safe
// on any thread; slow enough for a large picture that the main thread should
// not wait for it.
namespace BoundedImage {

enum class Vectors { refused, allowed };

constexpr qint64 maximumDecodedPixels = qint64(4096) * 4096;
constexpr qint64 maximumVectorBytes = 256 * 1024;
// A progressive JPEG costs a pass over the picture for each scan; encoders
// write about ten.
constexpr int maximumJpegScans = 48;
// An icon file, or a picture file, larger than this is not read.
constexpr qint64 maximumFileBytes = 16 * 1024 * 1024;

QImage decode(const QByteArray& encoded, int maximumSide, Vectors vectors = Vectors::refused);
// The same from a file: a regular file only, read only when small enough.
QImage readFile(const QString& path, int maximumSide, Vectors vectors = Vectors::refused);

// The largest canvas the bytes' own header asks a decoder for, where it
// differs from what Qt's reader reports (a GIF's logical screen, a PNG's
// header); invalid when the header says nothing we read.
QSize declaredCanvasSize(const QByteArray& encoded);

} // namespace BoundedImage

} // namespace vellaro
