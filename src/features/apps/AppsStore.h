#pragma once

#include "features/apps/AppsConfiguration.h"
#include "platform/keptfiles/KeptFile.h"
#include "platform/keptfiles/MergingJsonSave.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace vellaro {

class AppCatalog;

// apps.json in the data folder. A file that cannot be used (unreadable,
// undecodable, a newer version) yields the defaults and is moved aside
// before the first save, never overwritten. Copies of the program sharing
// the home pin apps into the one file: a save, off the main thread
// (MergingJsonSave), reads it again under its save lock and lays the pins
// this copy added, removed, changed or moved since it last read or wrote the
// file over what is there. Main thread.
class AppsStore {
public:
    using Defaults = std::function<std::vector<PinnedApp>()>;

    // Creates the file's folder when missing; `defaults` gives the first
    // pins while no usable file exists.
    // Without a scheduler, a save the lock refused is retried on Qt's timers.
    AppsStore(QString filePath, Defaults defaults, Scheduler* scheduler = nullptr);

    // apps.json in the program's data folder; empty without a home.
    static QString defaultFilePath();
    // The desktop's favourites (six at most), else its default programs.
    static Defaults desktopDefaults(const AppCatalog& catalog);

    // The file's configuration or the defaults. Writes nothing.
    AppsConfiguration load();
    // Writes `configuration` soon, merged with what other copies saved
    // since; a failure is logged. What the file then holds reaches `takeIn`
    // when it differs, with any later change laid over it.
    void save(const AppsConfiguration& configuration);
    void setTakeIn(std::function<void(const AppsConfiguration&)> takeIn);
    // At quit: true when every save reached the file within the bound.
    bool finishSaving() { return saver_->finish(); }
    AppsConfiguration defaultConfiguration() const;

    const QString& filePath() const { return file_.path(); }

private:
    friend class KeptSaverTestAccess;
    KeptFile file_;
    Defaults defaults_;
    std::unique_ptr<MergingJsonSave> saver_;
};

} // namespace vellaro
