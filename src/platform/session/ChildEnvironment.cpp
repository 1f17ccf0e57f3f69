/*
 * Builds the environment for started programs by copying one and removing a fixed list of
 * variables that describe how this process was launched. from takes its argument by value, so the
 * caller's environment is left unchanged.
 */
#include "platform/session/ChildEnvironment.h"

namespace vellaro {

const QStringList& ChildEnvironment::launcherVariables() {
    // A function-local static, built once on first use.
    static const QStringList variables{
        QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"),
        QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE_PID"),
        QStringLiteral("APPIMAGE"),
        QStringLiteral("APPDIR"),
        QStringLiteral("ARGV0"),
        QStringLiteral("OWD"),
    };
    return variables;
}

QProcessEnvironment ChildEnvironment::fromSystem() {
    return from(QProcessEnvironment::systemEnvironment());
}

QProcessEnvironment ChildEnvironment::from(QProcessEnvironment inherited) {
    // Removing a name that is not set does nothing.
    for (const QString& name : launcherVariables())
        inherited.remove(name);
    return inherited;
}

} // namespace vellaro
