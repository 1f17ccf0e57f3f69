#pragma once

#include "features/workspaces/WorkspacesConfiguration.h"
#include "platform/keptfiles/KeptFile.h"

#include <QString>

namespace vellaro {

// The only reader and writer of workspaces.json. The workspaces section owns
// the loaded configuration and saves it after every change; the store keeps
// only what the file held when this copy last read or wrote it. Copies of
// the program sharing the home save into the one file: a save reads it again
// under its save lock and lays the workspaces this copy captured, deleted,
// changed or moved since over what is there. A file that was there but
// could not be used is moved aside before the first save replaces it.
class WorkspacesStore {
public:
    // `folder` holds workspaces.json and is created when missing; empty
    // means there is nowhere to save (every save then logs its failure).
    explicit WorkspacesStore(const QString& folder);

    QString filePath() const { return file_.path(); }

    // Never fails and never writes: a missing file gives the empty
    // configuration silently; an unusable or too new one gives it with a log
    // line.
    WorkspacesConfiguration load();
    // Writes `configuration` merged with what other copies saved since, and
    // gives what the file holds now. Failures are logged, not returned, and
    // give `configuration` unchanged.
    WorkspacesConfiguration save(const WorkspacesConfiguration& configuration);

private:
    KeptFile file_;
    WorkspacesConfiguration lastSynced_;
};

} // namespace vellaro
