#pragma once

#include <QByteArray>
#include <QImage>

namespace vellaro {

// A copied image's bytes decoded to at most `maximumSide` pixels a side
// (aspect kept), within the bounds every outside image has
// (platform/images/BoundedImage.h); no vector picture. Null when the bytes do
// not decode or are refused. Safe on any thread.
QImage imageThumbnail(const QByteArray& encoded, int maximumSide = 512);

} // namespace vellaro
