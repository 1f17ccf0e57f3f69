#pragma once

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QVariantMap>

#include <optional>

namespace vellaro::test {

// What QSettings itself reads from `text`: the reference our INI reader is
// held to. Only for texts without "@Variant(", whose sizes QSettings trusts.
// A new file each time, removed after: QSettings keeps what it read of a path
// for as long as the file seems unchanged to it. Nothing when the file could
// not be written or QSettings reports an error.
inline std::optional<QVariantMap> iniReadByQSettings(const QDir& folder, const QByteArray& text) {
    static int files = 0;
    const QString path = folder.filePath(QStringLiteral("reference-%1.ini").arg(++files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return std::nullopt;
    file.close();
    QVariantMap values;
    {
        const QSettings settings(path, QSettings::IniFormat);
        if (settings.status() != QSettings::NoError) {
            QFile::remove(path);
            return std::nullopt;
        }
        for (const QString& key : settings.allKeys())
            values.insert(key, settings.value(key));
    }
    QFile::remove(path);
    return values;
}

} // namespace vellaro::test
