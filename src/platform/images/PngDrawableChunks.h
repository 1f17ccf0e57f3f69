#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace vellaro {

// A PNG rebuilt from only the chunks that draw it (the critical ones and
// transparency), walked by us before any decoder sees the bytes. A decoder
// inflates every compressed text chunk (zTXt, iTXt) it meets, and reads
// colour profiles and private chunks we never use; those are left out, so
// what it is handed costs no more than the pixels. Nullopt when the chunks
// are not a PNG's: no header first, a chunk type that is not letters, a
// length past 2^31, or a critical chunk no decoder knows.
std::optional<QByteArray> pngDrawableChunks(QByteArrayView png);

} // namespace vellaro
