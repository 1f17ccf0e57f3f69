#pragma once

#include <QProcessEnvironment>
#include <QStringList>

namespace vellaro {

// The environment of every program Vellaro starts: ours, less the variables
// a launcher set on us to describe how we were started. Left in place they
// would describe the child wrongly (its window named after our desktop file,
// an updater taking our AppImage for its own).
class ChildEnvironment {
public:
    // The variables removed, in the order they are listed in the log.
    static const QStringList& launcherVariables();

    static QProcessEnvironment fromSystem();
    static QProcessEnvironment from(QProcessEnvironment inherited);
};

} // namespace vellaro
