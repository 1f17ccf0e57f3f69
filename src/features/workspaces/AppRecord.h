#pragma once

#include "features/workspaces/WindowRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vellaro {

// One program of a saved workspace: its identifier, where it was started
// from at capture time, and its windows.
struct AppRecord {
    QString bundleID;
    std::optional<QString> appPath;
    std::vector<WindowRecord> windows;
    // What followed the executable on its command line, when `appPath` is an
    // executable (no desktop entry) that was started with arguments.
    std::optional<QStringList> arguments = std::nullopt;
    // The same process's whole command line, argv[0] first, as the bytes it
    // was started with, so a relaunch runs exactly that; `arguments` stays
    // beside it for versions that know only that key.
    std::optional<QList<QByteArray>> commandLine = std::nullopt;
    // The folder that process was in, as bytes: a relaunch starts there, so
    // relative arguments name the same files.
    std::optional<QByteArray> workingDirectory = std::nullopt;

    friend bool operator==(const AppRecord&, const AppRecord&) = default;
};

} // namespace vellaro
