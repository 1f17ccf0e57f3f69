/*
 * Decides how well one icon-theme folder suits a requested size: matchesSize tests for an exact
 * fit at the same scale, and sizeDistance gives a pixel gap used to rank the folders that do not
 * fit.
 */
#include "platform/icons/IconThemeDirectory.h"

#include <cstdlib>

namespace vellaro {

bool IconThemeDirectory::matchesSize(int iconSize, int iconScale) const {
    if (scale != iconScale)
        return false;
    switch (type) {
    case Type::fixed:
        return size == iconSize;
    case Type::scalable:
        return minSize <= iconSize && iconSize <= maxSize;
    case Type::threshold:
        return size - threshold <= iconSize && iconSize <= size + threshold;
    }
    return false;
}

int IconThemeDirectory::sizeDistance(int iconSize, int iconScale) const {
    // Distances compare device pixels, so a fixed folder of size 24 at scale 2 is 0 away from a
    // request for 48 at scale 1 (24 × 2 and 48 × 1 are both 48).
    const int wanted = iconSize * iconScale;
    switch (type) {
    case Type::fixed:
        return std::abs(size * scale - wanted);
    case Type::scalable:
        if (wanted < minSize * scale)
            return minSize * scale - wanted;
        if (wanted > maxSize * scale)
            return wanted - maxSize * scale;
        return 0;
    case Type::threshold:
        if (wanted < (size - threshold) * scale)
            return minSize * scale - wanted;
        if (wanted > (size + threshold) * scale)
            return wanted - maxSize * scale;
        return 0;
    }
    return 0;
}

} // namespace vellaro
