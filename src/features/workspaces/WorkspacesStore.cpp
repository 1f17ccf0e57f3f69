#include "features/workspaces/WorkspacesStore.h"

#include "core/KeyedListMerge.h"
#include "features/workspaces/WorkspacesCoding.h"
#include "model/Logging.h"
#include "platform/keptfiles/JsonFile.h"
#include "platform/keptfiles/MergingJsonSave.h"
#include "platform/keptfiles/VersionedJsonRead.h"

#include <QDir>

namespace vellaro {

namespace {
constexpr char fileName[] = "workspaces.json";
} // namespace

WorkspacesStore::WorkspacesStore(const QString& folder)
    : file_(folder.isEmpty() ? QString() : QDir(folder).filePath(QLatin1String(fileName)),
            JsonFile::maximumSize) {
    if (!folder.isEmpty())
        QDir().mkpath(folder); // a failure shows at the first save
}

namespace {

// The workspaces in the file; none when it is missing, and none with `problem`
// set when it cannot be used (the file is then due to be set aside).
std::optional<WorkspacesConfiguration> readWorkspaces(KeptFile& file, QString* problem) {
    return readVersionedJson(file, QStringLiteral("workspaces.json"),
                             WorkspacesConfiguration::currentVersion, QStringLiteral("empty"),
                             &WorkspacesCoding::decode, problem);
}

} // namespace

WorkspacesConfiguration WorkspacesStore::load() {
    if (file_.path().isEmpty())
        return {};
    QString problem;
    const std::optional<WorkspacesConfiguration> found = readWorkspaces(file_, &problem);
    if (!problem.isEmpty())
        qCCritical(lcPersistence).noquote() << problem;
    lastSynced_ = found.value_or(WorkspacesConfiguration{});
    return lastSynced_;
}

WorkspacesConfiguration WorkspacesStore::save(const WorkspacesConfiguration& configuration) {
    if (file_.path().isEmpty()) {
        qCCritical(lcPersistence) << "Failed to save workspaces.json: there is no data folder";
        return configuration;
    }
    WorkspacesConfiguration merged = configuration;
    const auto merge = [&](QString* problem) {
        if (const auto saved = readWorkspaces(file_, problem))
            merged.workspaces =
                mergeKeyedLists(lastSynced_.workspaces, configuration.workspaces, saved->workspaces,
                                [](const Workspace& space) { return space.id; });
        return WorkspacesCoding::encode(merged);
    };
    if (!MergingJsonSave::write(file_, QStringLiteral("workspaces.json"),
                                WorkspacesCoding::encode(configuration), merge,
                                QJsonDocument::Compact))
        return configuration;
    lastSynced_ = merged;
    return merged;
}

} // namespace vellaro
