/*
 * Loads and saves the workspaces configuration as workspaces.json in one folder, using KeptFile
 * for the file, JsonFile for bounded reading and writing, and WorkspacesCoding for the JSON
 * mapping. load turns every problem into the empty configuration. When a file exists but cannot be
 * used, load calls refuseFoundFile on the KeptFile. save writes the whole configuration as compact
 * JSON.
 */
#include "workspaces/WorkspacesStore.h"

#include "model/Logging.h"
#include "platform/session/JsonFile.h"
#include "workspaces/WorkspacesCoding.h"

#include <QDir>

namespace vellaro {

namespace {
constexpr char fileName[] = "workspaces.json";
} // namespace

// An empty folder leaves the KeptFile path empty, which load and save both test first. File size
// is bounded by JsonFile::maximumSize.
WorkspacesStore::WorkspacesStore(const QString& folder)
    : file_(folder.isEmpty() ? QString() : QDir(folder).filePath(QLatin1String(fileName)),
            JsonFile::maximumSize) {
    if (!folder.isEmpty())
        QDir().mkpath(folder); // a failure shows at the first save
}

WorkspacesConfiguration WorkspacesStore::load() {
    if (file_.path().isEmpty())
        return {};
    const JsonFile::ReadResult read = JsonFile::read(file_);
    switch (read.status) {
    case JsonFile::ReadStatus::missing:
        return {};
    case JsonFile::ReadStatus::unreadable:
        // Still the user's file: it must not be replaced unseen.
        qCWarning(lcPersistence).noquote() << "workspaces.json cannot be read:" << read.error;
        file_.refuseFoundFile();
        return {};
    case JsonFile::ReadStatus::notAnObject:
    case JsonFile::ReadStatus::ok:
        break;
    }
    QString error = read.error;
    std::optional<WorkspacesConfiguration> decoded;
    // notAnObject skips decoding and leaves decoded empty. It then takes the same refusal path as
    // a decode failure, logging read.error.
    if (read.status == JsonFile::ReadStatus::ok)
        decoded = WorkspacesCoding::decode(read.object, &error);
    if (!decoded) {
        qCCritical(lcPersistence).noquote() << "Failed to decode workspaces.json:" << error;
        file_.refuseFoundFile();
        return {};
    }
    // A version above currentVersion is refused and the empty configuration returned, so the newer
    // file is not read with older rules.
    if (decoded->version > WorkspacesConfiguration::currentVersion) {
        qCCritical(lcPersistence).noquote()
            << QStringLiteral("workspaces.json version %1 is newer than supported; using empty")
                   .arg(decoded->version);
        file_.refuseFoundFile();
        return {};
    }
    return *decoded;
}

void WorkspacesStore::save(const WorkspacesConfiguration& configuration) {
    if (file_.path().isEmpty()) {
        qCCritical(lcPersistence) << "Failed to save workspaces.json: there is no data folder";
        return;
    }
    QString error;
    if (!JsonFile::write(file_, WorkspacesCoding::encode(configuration), &error,
                         QJsonDocument::Compact))
        qCCritical(lcPersistence).noquote() << "Failed to save workspaces.json:" << error;
}

} // namespace vellaro
