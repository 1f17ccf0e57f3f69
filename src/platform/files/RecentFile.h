#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vellaro {

// A file the desktop's programs recorded as recently used.
struct RecentFile {
    QString path;     // absolute, decoded; a byte that is not UTF-8 reads U+FFFD
    QString mimeType; // as recorded; may be empty
    QDateTime lastUsed;
    // The path's bytes as the file system has them, where `path` cannot say
    // them (a name in another encoding); empty: `path` encoded.
    QByteArray nativePath;

    QByteArray bytes() const { return nativePath.isEmpty() ? path.toUtf8() : nativePath; }

    bool operator==(const RecentFile&) const = default;
};

} // namespace vellaro
