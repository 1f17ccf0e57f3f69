#pragma once

#include "features/workspaces/AppRecord.h"
#include "features/workspaces/RecordedLaunch.h"

#include <QList>
#include <QUrl>

namespace vellaro {

class AppCatalog;

// How a restore starts a recorded program, by what is at its recorded paths:
// its recorded command line when that executable is still there, else its
// desktop entry there, or the executable run with the arguments it had;
// and which `documents` are still files to open. Touches the person's
// paths: never on the main thread.
RecordedLaunch lookAtRecordedPaths(const AppRecord& app, const QList<QUrl>& documents,
                                   const AppCatalog& catalog);

} // namespace vellaro
