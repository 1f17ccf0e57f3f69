/*
 * Builds the English phrases that describe kept-file failures: the system's reason for an errno
 * code, size-limit breaches, non-regular files and links that cannot be followed.
 */
#include "platform/keptfiles/FileErrorText.h"

#include <cerrno>
#include <cstring>

namespace vellaro {

namespace {

QString sizeText(qint64 bytes) {
    constexpr qint64 mebibyte = 1024 * 1024;
    // A limit that is a whole number of mebibytes is shown in MiB, anything else in bytes: 1048576
    // gives "1 MiB", 4096 gives "4096 bytes".
    return bytes % mebibyte == 0 ? QStringLiteral("%1 MiB").arg(bytes / mebibyte)
                                 : QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

QString FileErrorText::system(int code) {
    // strerror's text is in the locale's encoding, hence fromLocal8Bit.
    return QString::fromLocal8Bit(std::strerror(code));
}

QString FileErrorText::tooLarge(qint64 limit) {
    return QStringLiteral("the file is larger than ") + sizeText(limit);
}

QString FileErrorText::wouldBeTooLarge(qint64 limit) {
    return QStringLiteral("the file would be larger than ") + sizeText(limit);
}

QString FileErrorText::brokenLink(int code) {
    if (code == ENOENT)
        return QStringLiteral("it is a link to a missing file");
    if (code == ELOOP)
        return QStringLiteral("it is a link in a loop");
    // Codes other than ENOENT and ELOOP fall back to the system's own reason.
    return QStringLiteral("it is a link that cannot be followed: ") + system(code);
}

} // namespace vellaro
