#pragma once

#include <QString>

namespace vellaro {

// One folder of an icon theme as its index.theme describes it: which sizes
// its icons suit and how near they come to a size asked for.
struct IconThemeDirectory {
    enum class Type { fixed, scalable, threshold };

    QString path; // relative to the theme's folder
    int size = 0;
    int scale = 1;
    Type type = Type::threshold;
    int minSize = 0;
    int maxSize = 0;
    int threshold = 2;

    // Whether an icon here fits `iconSize` at `iconScale` as it is.
    bool matchesSize(int iconSize, int iconScale) const;
    // How many pixels an icon here is off `iconSize` at `iconScale`.
    int sizeDistance(int iconSize, int iconScale) const;
};

} // namespace vellaro
