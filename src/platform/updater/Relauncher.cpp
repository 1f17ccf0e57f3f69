/*
 * Starts a detached shell that checks every 0.1 s, up to 100 times (about ten seconds), whether
 * process pid still exists, and then replaces itself with the launcher whether or not that process
 * is gone.
 */
#include "platform/updater/Relauncher.h"

#include "platform/session/ChildEnvironment.h"

#include <QProcess>

namespace vellaro {

bool Relauncher::start(const QString& launcher, qint64 pid) {
    static const QString script =
        QStringLiteral("i=0; while kill -0 \"$1\" 2>/dev/null && [ \"$i\" -lt 100 ]; do sleep 0.1; "
                       "i=$((i + 1)); done; exec \"$2\"");
    QProcess shell;
    shell.setProgram(QStringLiteral("/bin/sh"));
    // pid and launcher arrive as $1 and $2 after the $0 placeholder "sh", so neither is parsed as
    // shell text.
    shell.setArguments(
        {QStringLiteral("-c"), script, QStringLiteral("sh"), QString::number(pid), launcher});
    shell.setProcessEnvironment(ChildEnvironment::fromSystem());
    return shell.startDetached();
}

} // namespace vellaro
