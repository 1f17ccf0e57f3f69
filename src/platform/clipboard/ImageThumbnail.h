#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace vellaro {

// Encoded image bytes decoded to at most `maximumSide` pixels a side (aspect
// kept); null when they do not decode or would decode to more than
// `maximumDecodedPixels` on the way. Safe on any thread.
QImage imageThumbnail(const QByteArray& encoded, int maximumSide = 512);

constexpr qint64 maximumDecodedPixels = qint64(4096) * 4096;

// The largest canvas the bytes' own header asks a decoder for, where it
// differs from what Qt's reader reports (a GIF's logical screen, a PNG's
// header); invalid when the header says nothing we read.
QSize declaredCanvasSize(const QByteArray& encoded);

} // namespace vellaro
