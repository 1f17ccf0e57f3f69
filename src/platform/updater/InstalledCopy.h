#pragma once

#include "platform/updater/InstallLocation.h"

#include <QString>

#include <optional>

#include <sys/types.h>

namespace vellaro {

// What an install's launcher starts now, against what this process started
// from: another copy of the program sharing the install may have updated it
// since. Such a copy restarts into the install rather than installing again.
class InstalledCopy {
public:
    // Notes which AppImage file this process started from.
    explicit InstalledCopy(InstallLocation location);

    // The version folder a versioned install's `current` names; empty for
    // other installs or when the link is unreadable.
    static QString currentFolder(const InstallLocation& location);

    // Whether the launcher now starts another program file than this
    // process, or a newer version folder.
    bool movedOn() const;
    // The build the launcher starts now, as its version folder's name or the
    // manifest at an AppImage's end says; none when that cannot be read.
    std::optional<QString> launchedBuild() const;

private:
    InstallLocation location_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

} // namespace vellaro
