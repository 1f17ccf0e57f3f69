#pragma once

#include "platform/apps/DesktopEntry.h"

#include <QList>
#include <QUrl>
#include <optional>

namespace vellaro {

// What a restore found at a recorded program's paths: how to start it and
// which of its documents are still there.
struct RecordedLaunch {
    // The recorded executable is there: its recorded command line runs as it was.
    bool runsRecordedCommand = false;
    // The program's entry at its recorded path; none: look it up by its identifier.
    std::optional<DesktopEntry> entry;
    QList<QUrl> documents;
};

} // namespace vellaro
