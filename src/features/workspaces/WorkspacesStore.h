#pragma once

#include "features/workspaces/WorkspacesConfiguration.h"
#include "platform/keptfiles/KeptFile.h"
#include "platform/keptfiles/MergingJsonSave.h"

#include <QString>

#include <functional>
#include <memory>

namespace vellaro {

// The only reader and writer of workspaces.json. The workspaces section owns
// the loaded configuration and saves it after every change; the store keeps
// only what the file held when this copy last read or wrote it. Copies of
// the program sharing the home save into the one file: a save, off the main
// thread (MergingJsonSave), reads it again under its save lock and lays the
// workspaces this copy captured, deleted, changed or moved since over what is
// there. A file that was there but
// could not be used is moved aside before the first save replaces it.
class WorkspacesStore {
public:
    // `folder` holds workspaces.json and is created when missing; empty
    // means there is nowhere to save (every save then logs its failure).
    // Without a scheduler, a save the lock refused is retried on Qt's timers.
    explicit WorkspacesStore(const QString& folder, Scheduler* scheduler = nullptr);

    QString filePath() const { return file_.path(); }

    // Never fails and never writes: a missing file gives the empty
    // configuration silently; an unusable or too new one gives it with a log
    // line.
    WorkspacesConfiguration load();
    // Writes `configuration` soon, merged with what other copies saved
    // since; failures are logged. What the file then holds reaches `takeIn`
    // when it differs, with any later change laid over it.
    void save(const WorkspacesConfiguration& configuration);
    void setTakeIn(std::function<void(const WorkspacesConfiguration&)> takeIn);
    // At quit: true when every save reached the file within the bound.
    bool finishSaving() { return saver_->finish(); }

private:
    friend class KeptSaverTestAccess;
    KeptFile file_;
    std::unique_ptr<MergingJsonSave> saver_;
};

} // namespace vellaro
