#pragma once

#include <QPointF>

class QImage;
class QPainter;

namespace vellaro {

// Draws `image` at `at` under the painter's transform, as one drawImage
// would, in bands of a few device lines. Qt 6's raster engine hands a blend
// of about a hundred spans or more to QtGui's own thread pool and waits for
// the slowest thread (under load, longer than the drawing); a scaled image
// gives at most three spans a line, so a band stays on this thread. Each pixel is
// sampled as in one call, so the pixels are the same. A turned or sheared
// image is drawn in one call (its clipped edges would differ).
void drawImageInBands(QPainter& painter, QPointF at, const QImage& image);

// Lines per band: at three spans a line, under the engine's threshold.
inline constexpr int imageBandLines = 24;

} // namespace vellaro
