#pragma once

#include <QImage>

#include <algorithm>

namespace vellaro::test {

// How many pixels differ between two pictures of the same widget; a size
// change counts every pixel outside the shared part.
inline int changedPixels(const QImage& a, const QImage& b) {
    const int width = std::min(a.width(), b.width()), height = std::min(a.height(), b.height());
    int changed = a.width() * a.height() - width * height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    return changed;
}

} // namespace vellaro::test
