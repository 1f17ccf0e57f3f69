/*
 * Classifies outside bytes by their leading signature alone, testing the signatures in a fixed
 * order so the first match decides. Anything whose first byte, after an optional UTF-8 byte-order
 * mark and any whitespace, is '<' counts as markup; everything else is unknown.
 */
#include "platform/images/EncodedFormat.h"

#include <cctype>

namespace vellaro {

namespace {

bool startsWithMarkup(QByteArrayView encoded) {
    // Only the first non-space byte is checked, so an XML declaration, a comment or an HTML page
    // all count as markup here.
    qsizetype at = encoded.startsWith("\xef\xbb\xbf") ? 3 : 0;
    while (at < encoded.size() && std::isspace(static_cast<unsigned char>(encoded[at])))
        ++at;
    return at < encoded.size() && encoded[at] == '<';
}

} // namespace

EncodedFormat encodedFormatOf(QByteArrayView encoded) {
    if (encoded.startsWith("\x89PNG\r\n\x1a\n"))
        return EncodedFormat::png;
    if (encoded.startsWith("\xff\xd8\xff"))
        return EncodedFormat::jpeg;
    if (encoded.startsWith("GIF87a") || encoded.startsWith("GIF89a"))
        return EncodedFormat::gif;
    if (encoded.startsWith("BM"))
        return EncodedFormat::bmp;
    // A cursor file (type 2) is no icon.
    if (encoded.startsWith(QByteArrayView("\0\0\1\0", 4)))
        return EncodedFormat::ico;
    if (encoded.startsWith("/* XPM */"))
        return EncodedFormat::xpm;
    // Recognised only so that compressed bytes are told apart from unknown ones; it is tested
    // before markup.
    if (encoded.startsWith("\x1f\x8b"))
        return EncodedFormat::gzip;
    if (startsWithMarkup(encoded))
        return EncodedFormat::svg;
    return EncodedFormat::unknown;
}

} // namespace vellaro
