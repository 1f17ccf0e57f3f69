#pragma once

#include <QByteArrayView>

namespace vellaro {

// The bytes of an icon file's first picture, the one a decoder reads (a
// bitmap, or a whole PNG); empty when the directory holds none or points
// outside the file.
QByteArrayView icoFirstImage(QByteArrayView ico);

} // namespace vellaro
