/*
 * Reports the bytes free on the file system holding a folder and words the message shown when an
 * update does not fit.
 */
#include "platform/updater/FreeSpace.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <sys/statvfs.h>

namespace vellaro {

qint64 FreeSpace::of(const QString& folder) {
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return std::numeric_limits<qint64>::max();
    // Counts the blocks available to unprivileged users times the fragment size, clamped to the
    // largest qint64. A failed statvfs gives that largest value as well.
    return qint64(
        std::min<unsigned long long>((unsigned long long)info.f_bavail * info.f_frsize,
                                     (unsigned long long)std::numeric_limits<qint64>::max()));
}

QString FreeSpace::notEnough(qint64 needed) {
    // SI units with one decimal: 1500000000 bytes reads as 1.5 GB.
    return QStringLiteral("There is not enough free space for the update (%1 needed)")
        .arg(QLocale::system().formattedDataSize(needed, 1, QLocale::DataSizeSIFormat));
}

} // namespace vellaro
