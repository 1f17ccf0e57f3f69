#pragma once

#include "platform/keptfiles/JsonFile.h"
#include "platform/keptfiles/KeptFile.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace vellaro {

// A versioned JSON store's file as found: what `decode` makes of it, or why
// it cannot be used (in `problem`, and the file refused so the next write
// sets it aside). Nothing and no reason when there is no file. `name` is the
// file's name in the reason, `fallback` what the store uses instead.
template <typename Decode>
auto readVersionedJson(KeptFile& file, const QString& name, int currentVersion,
                       const QString& fallback, Decode decode, QString* problem)
    -> decltype(decode(QJsonObject(), problem)) {
    const JsonFile::ReadResult read = JsonFile::read(file);
    if (read.status == JsonFile::ReadStatus::missing)
        return std::nullopt;
    QString error = read.error;
    decltype(decode(QJsonObject(), problem)) decoded;
    if (read.status == JsonFile::ReadStatus::ok)
        decoded = decode(read.object, &error);
    if (!decoded) {
        *problem = (read.status == JsonFile::ReadStatus::unreadable
                        ? QStringLiteral("%1 cannot be read: %2")
                        : QStringLiteral("Failed to decode %1: %2"))
                       .arg(name, error);
    } else if (decoded->version > currentVersion) {
        *problem = QStringLiteral("%1 version %2 is newer than supported; using %3")
                       .arg(name)
                       .arg(decoded->version)
                       .arg(fallback);
        decoded.reset();
    }
    if (!decoded)
        file.refuseFoundFile();
    return decoded;
}

} // namespace vellaro
