/*
 * Resolves a tool name against a fixed list of folders and runs it as a QProcess, without a shell,
 * handing the exit status (and, for launchReading, standard output) to a completion callback.
 * launch and launchReading both lead into start. start resolves the path with find, sets up the
 * environment and channels, and connects finished and errorOccurred to the callback. When the tool
 * cannot be started, the callback is queued through a zero-delay timer, so it never runs inside
 * the caller's own call. The QProcess is released with deleteLater once it has finished or failed
 * to start.
 */
#include "platform/systemactions/ToolLauncher.h"

#include "platform/session/ChildEnvironment.h"
#include "platform/systemactions/ActionsLog.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace vellaro {

ToolLauncher::ToolLauncher(QStringList searchPath) : searchPath_(std::move(searchPath)) {}

QStringList ToolLauncher::environmentPath() {
    return qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

QString ToolLauncher::find(const QString& tool) const {
    // A name containing a slash is taken as a path and is never searched for; it is returned only
    // if that file is executable, so "./run.sh" without its execute bit yields empty.
    if (tool.contains(QLatin1Char('/')))
        return QFileInfo(tool).isExecutable() ? tool : QString();
    // An empty list would make Qt search the real PATH.
    if (searchPath_.isEmpty())
        return {};
    return QStandardPaths::findExecutable(tool, searchPath_);
}

void ToolLauncher::launch(const QString& tool, const QStringList& arguments,
                          std::function<void(int)> completion) const {
    start(tool, arguments, false,
          [completion = std::move(completion)](int status, const QByteArray&) {
              // Only this wrapper checks for an empty completion, which is launch's default.
              if (completion)
                  completion(status);
          });
}

void ToolLauncher::launchReading(const QString& tool, const QStringList& arguments,
                                 std::function<void(int, const QByteArray&)> completion) const {
    start(tool, arguments, true, std::move(completion));
}

void ToolLauncher::start(const QString& tool, const QStringList& arguments, bool reading,
                         std::function<void(int, const QByteArray&)> completion) const {
    const QString program = find(tool);
    if (program.isEmpty()) {
        qCCritical(lcActions, "%s failed to launch: %s", qUtf8Printable(tool),
                   "not found on the search path");
        // Queued rather than called, so even a missing tool is reported only after launch has
        // returned.
        QTimer::singleShot(0, [completion] { completion(notStarted, {}); });
        return;
    }
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessEnvironment(ChildEnvironment::fromSystem());
    // When reading, standard output is captured for the completion and only standard error reaches
    // this process's terminal; otherwise both pass straight through and the captured output is
    // empty.
    process->setProcessChannelMode(reading ? QProcess::ForwardedErrorChannel
                                           : QProcess::ForwardedChannels);
    // Standard input is forwarded, so the tool reads from the same terminal as this process.
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    // With the process as context, the connection ends when the process object is deleted.
    QObject::connect(process, &QProcess::finished, process,
                     [process, completion](int exitCode, QProcess::ExitStatus exitStatus) {
                         process->deleteLater();
                         // A crash reports -1 whatever exitCode holds; the output can still be
                         // read because deleteLater takes effect only after this handler returns.
                         completion(exitStatus == QProcess::NormalExit ? exitCode : -1,
                                    process->readAllStandardOutput());
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, program, completion](QProcess::ProcessError error) {
                         // Other errors are left alone here; a crash still reaches the finished
                         // handler as -1.
                         if (error != QProcess::FailedToStart)
                             return;
                         qCCritical(lcActions, "%s failed to launch: %s", qUtf8Printable(program),
                                    qUtf8Printable(process->errorString()));
                         process->deleteLater();
                         // Start may report this before it returns.
                         QTimer::singleShot(0, [completion] { completion(notStarted, {}); });
                     });
    process->start();
}

} // namespace vellaro
