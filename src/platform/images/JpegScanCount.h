#pragma once

#include <QByteArrayView>

namespace vellaro {

// How many scans (start-of-scan markers) a JPEG holds before its end of
// image, found the way a decoder finds its markers: past segments by their
// length, past entropy-coded data and any stray bytes to the next marker. A
// progressive decoder makes a pass over the whole picture for each scan, so
// the count, not the byte size, says what decoding costs.
int jpegScanCount(QByteArrayView jpeg);

} // namespace vellaro
