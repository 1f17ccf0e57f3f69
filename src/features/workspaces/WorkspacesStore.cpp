/*
 * Links workspaces.json to the in-memory configuration: load reads and decodes the file once, then
 * seeds the MergingJsonSave with what it held; save encodes the configuration and hands the JSON
 * to that saver. When other copies have written, the saver's merge decodes base, ours and theirs
 * and merges the workspace lists keyed by id, taking every other field from ours. Take-in objects
 * are decoded before they reach the caller, and those that fail are dropped. An empty folder gives
 * an empty path, so load returns the empty configuration and every save only logs.
 */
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

QString pathIn(const QString& folder) {
    // An empty folder gives an empty path, which load and save both check.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QLatin1String(fileName));
}

// The workspaces in the file; none when it is missing, and none with `problem`
// set when it cannot be used (the file is then due to be set aside).
std::optional<WorkspacesConfiguration> readWorkspaces(KeptFile& file, QString* problem) {
    return readVersionedJson(file, QStringLiteral("workspaces.json"),
                             WorkspacesConfiguration::currentVersion, QStringLiteral("empty"),
                             &WorkspacesCoding::decode, problem);
}

WorkspacesConfiguration decoded(const QJsonObject& object) {
    // An undecodable side counts as an empty configuration, so in the merge it adds no workspaces
    // instead of failing.
    return WorkspacesCoding::decode(object, nullptr).value_or(WorkspacesConfiguration{});
}

MergingJsonSave::Format workspacesFormat() {
    return {QStringLiteral("workspaces.json"), QJsonDocument::Compact,
            [](KeptFile& file, QString* problem) -> std::optional<QJsonObject> {
                if (const auto saved = readWorkspaces(file, problem))
                    return WorkspacesCoding::encode(*saved);
                return std::nullopt;
            },
            [](const QJsonObject& base, const QJsonObject& ours, const QJsonObject& theirs) {
                // The version and all but the list come from ours; only the workspaces are merged
                // by id.
                WorkspacesConfiguration merged = decoded(ours);
                merged.workspaces = mergeKeyedLists(
                    decoded(base).workspaces, merged.workspaces, decoded(theirs).workspaces,
                    [](const Workspace& space) { return space.id; });
                return WorkspacesCoding::encode(merged);
            }};
}

} // namespace

WorkspacesStore::WorkspacesStore(const QString& folder, Scheduler* scheduler)
    : file_(pathIn(folder), JsonFile::maximumSize),
      saver_(std::make_unique<MergingJsonSave>(KeptFile(pathIn(folder), JsonFile::maximumSize),
                                               workspacesFormat(), scheduler)) {
    if (!folder.isEmpty())
        QDir().mkpath(folder); // a failure shows at the first save
}

WorkspacesConfiguration WorkspacesStore::load() {
    if (file_.path().isEmpty())
        return {};
    QString problem;
    const std::optional<WorkspacesConfiguration> found = readWorkspaces(file_, &problem);
    // A missing file leaves `problem` empty and logs nothing.
    if (!problem.isEmpty())
        qCCritical(lcPersistence).noquote() << problem;
    const WorkspacesConfiguration loaded = found.value_or(WorkspacesConfiguration{});
    // The saver is seeded with the encoded loaded configuration, the empty one too when the file
    // was missing or unusable.
    saver_->loaded(WorkspacesCoding::encode(loaded), file_.hasRefusedFile());
    return loaded;
}

void WorkspacesStore::save(const WorkspacesConfiguration& configuration) {
    if (file_.path().isEmpty()) {
        qCCritical(lcPersistence) << "Failed to save workspaces.json: there is no data folder";
        return;
    }
    saver_->save(WorkspacesCoding::encode(configuration));
}

void WorkspacesStore::setTakeIn(std::function<void(const WorkspacesConfiguration&)> takeIn) {
    saver_->setTakeIn([takeIn = std::move(takeIn)](const QJsonObject& object) {
        if (const auto found = WorkspacesCoding::decode(object, nullptr))
            takeIn(*found);
    });
}

} // namespace vellaro
