#pragma once

#include <QString>

#include <functional>

namespace vellaro {

// Room for an update on the file system it is written to.
class FreeSpace {
public:
    // Bytes free for us on the file system holding a folder.
    using Probe = std::function<qint64(const QString& folder)>;

    // Asks the file system; unknown counts as plenty, the writes still check.
    static qint64 of(const QString& folder);
    // What people read when `needed` bytes do not fit.
    static QString notEnough(qint64 needed);
};

} // namespace vellaro
