/*
 * Reads and writes the program's JSON stores over OwnedFile and KeptFile. Both read overloads pass
 * the raw read result to one shared parser, and both write overloads serialize the object with
 * QJsonDocument before handing the bytes to the underlying writer.
 */
#include "platform/keptfiles/JsonFile.h"

#include "platform/keptfiles/KeptFile.h"
#include "platform/keptfiles/OwnedFile.h"

namespace vellaro {

namespace {

// Missing and unreadable results keep the file's own error. A parse error and a top level that is
// not an object both become notAnObject, with an empty object.
JsonFile::ReadResult parsed(const OwnedFile::ReadResult& file) {
    using ReadStatus = JsonFile::ReadStatus;
    switch (file.status) {
    case OwnedFile::ReadStatus::missing:
        return {ReadStatus::missing, {}, file.error};
    case OwnedFile::ReadStatus::unreadable:
        return {ReadStatus::unreadable, {}, file.error};
    case OwnedFile::ReadStatus::ok:
        break;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {ReadStatus::notAnObject, {}, parseError.errorString()};
    if (!document.isObject())
        return {ReadStatus::notAnObject, {}, QStringLiteral("the top level is not an object")};
    return {ReadStatus::ok, document.object(), {}};
}

} // namespace

JsonFile::ReadResult JsonFile::read(const QString& path, qint64 limit) {
    return parsed(OwnedFile::read(path, limit));
}

// Goes through KeptFile::read, so stale temporaries beside the file are removed before parsing.
JsonFile::ReadResult JsonFile::read(KeptFile& file) {
    return parsed(file.read());
}

bool JsonFile::write(KeptFile& file, const QJsonObject& object, QString* error,
                     QJsonDocument::JsonFormat format) {
    // The KeptFile applies its own limit and moves any refused file aside before replacing it.
    return file.write(QJsonDocument(object).toJson(format), error);
}

bool JsonFile::write(const QString& path, const QJsonObject& object, QString* error,
                     QJsonDocument::JsonFormat format, qint64 limit) {
    // QJsonObject keeps its keys sorted, so the output is sorted at every level.
    return OwnedFile::write(path, QJsonDocument(object).toJson(format), limit, error);
}

} // namespace vellaro
