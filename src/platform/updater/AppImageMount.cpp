#include "platform/updater/AppImageMount.h"

#include <QByteArrayList>
#include <QFileInfo>

namespace vellaro {

namespace {

// mountinfo writes space, tab, newline and backslash as \ooo.
QString unescaped(const QByteArray& field) {
    QByteArray text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](qsizetype at) {
            return at < field.size() && field[at] >= '0' && field[at] <= '7';
        };
        if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            text += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                         (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return QString::fromUtf8(text);
}

} // namespace

bool AppImageMount::isMountPoint(QByteArrayView mountInfo, const QString& folder) {
    for (const QByteArray& line : mountInfo.toByteArray().split('\n')) {
        const QByteArrayList fields = line.split(' ');
        if (fields.size() > 4 && unescaped(fields[4]) == folder)
            return true;
    }
    return false;
}

bool AppImageMount::mounts(QByteArrayView mountInfo, const QString& appDir,
                           const QString& appImage) {
    const QString imageName = QFileInfo(appImage).fileName();
    if (appDir.isEmpty() || imageName.isEmpty())
        return false;
    for (const QByteArray& line : mountInfo.toByteArray().split('\n')) {
        // id parent major:minor root mount-point options [optional…] - type source super-options
        const QByteArrayList fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        if (separator < 6 || separator + 2 >= fields.size() || unescaped(fields[4]) != appDir)
            continue;
        const QString type = unescaped(fields[separator + 1]);
        const QString source = unescaped(fields[separator + 2]);
        if (type != u"fuse" && !type.startsWith(QStringLiteral("fuse.")))
            continue;
        // The runtime hands FUSE the file's real path as the program name,
        // which becomes the mount's source or its subtype.
        if (source == appImage || QFileInfo(source).fileName() == imageName ||
            type == QStringLiteral("fuse.") + imageName)
            return true;
    }
    return false;
}

} // namespace vellaro
