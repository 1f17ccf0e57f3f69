#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace vellaro {

// An application worth walking: a regular application other than this one,
// with an identity.
struct SweepTarget {
    std::uint32_t pid = 0;
    QString bundleID; // the application's identity (desktop file ID)
    std::optional<QString> appPath;
    // Without a desktop entry: the arguments it was started with, if any,
    // and its whole command line as bytes, argv[0] first.
    std::optional<QStringList> arguments = std::nullopt;
    std::optional<QList<QByteArray>> commandLine = std::nullopt;
    std::optional<QByteArray> workingDirectory = std::nullopt; // with the command line
    friend bool operator==(const SweepTarget&, const SweepTarget&) = default;
};

} // namespace vellaro
