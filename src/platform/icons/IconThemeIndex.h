#pragma once

#include "platform/icons/IconThemeDirectory.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

namespace vellaro {

// What an icon theme's index.theme says: the themes it inherits and its
// icon folders. Parsed by us from at most `maximumBytes`, keeping at most
// `maximumDirectories` folders and `maximumInherits` parents, in one pass
// over the text whatever it holds.
struct IconThemeIndex {
    static constexpr qsizetype maximumBytes = 256 * 1024;
    static constexpr int maximumDirectories = 1024;
    static constexpr int maximumInherits = 8;

    QStringList inherits;
    std::vector<IconThemeDirectory> directories;

    static IconThemeIndex parse(const QByteArray& text);
};

} // namespace vellaro
