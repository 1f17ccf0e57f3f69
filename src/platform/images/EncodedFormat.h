#pragma once

#include <QByteArrayView>

namespace vellaro {

// What outside bytes are, told by their first bytes alone: nothing else is
// trusted (not a file's name, not the type a clipboard owner claims), and no
// decoder is asked.
enum class EncodedFormat {
    unknown,
    png,
    jpeg,
    gif,
    bmp,
    ico,
    xpm,
    // Markup: only an SVG is ever drawn from it.
    svg,
    // Compressed bytes (an SVGZ, or anything else gzip made).
    gzip,
};

EncodedFormat encodedFormatOf(QByteArrayView encoded);

} // namespace vellaro
