#pragma once

#include "features/apps/AppsConfiguration.h"
#include "platform/keptfiles/KeptFile.h"

#include <QString>
#include <functional>
#include <vector>

namespace vellaro {

class AppCatalog;

// apps.json in the data folder. A file that cannot be used (unreadable,
// undecodable, a newer version) yields the defaults and is moved aside
// before the first save, never overwritten. Copies of the program sharing
// the home pin apps into the one file: a save reads it again under its save
// lock and lays the pins this copy added, removed, changed or moved since it
// last read or wrote the file over what is there. Main thread.
class AppsStore {
public:
    using Defaults = std::function<std::vector<PinnedApp>()>;

    // Creates the file's folder when missing; `defaults` gives the first
    // pins while no usable file exists.
    AppsStore(QString filePath, Defaults defaults);

    // apps.json in the program's data folder; empty without a home.
    static QString defaultFilePath();
    // The desktop's favourites (six at most), else its default programs.
    static Defaults desktopDefaults(const AppCatalog& catalog);

    // The file's configuration or the defaults. Writes nothing.
    AppsConfiguration load();
    // Writes `configuration` merged with what other copies saved since, and
    // gives what the file holds now; a failure is logged and gives
    // `configuration` unchanged.
    AppsConfiguration save(const AppsConfiguration& configuration);
    AppsConfiguration defaultConfiguration() const;

    const QString& filePath() const { return file_.path(); }

private:
    KeptFile file_;
    Defaults defaults_;
    AppsConfiguration lastSynced_; // what the file held when this copy last read or wrote it
};

} // namespace vellaro
