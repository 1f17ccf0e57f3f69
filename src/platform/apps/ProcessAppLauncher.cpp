#include "platform/apps/ProcessAppLauncher.h"

#include "platform/apps/DetachedCommand.h"
#include "platform/apps/ExecLine.h"
#include "platform/session/ChildEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace vellaro {

namespace {

QStringList inTerminalWhenAsked(const DesktopEntry& entry, const QStringList& arguments) {
    if (!entry.terminal)
        return arguments;
    QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    if (terminal.isEmpty())
        terminal = QStringLiteral("xterm");
    return QStringList{terminal, QStringLiteral("-e")} + arguments;
}

// A startup notification id whose time is 0: toolkits that read it set
// that user time on their first window, and the window manager then leaves
// the focus where it is.
QString unfocusedStartupId() {
    static int launches = 0;
    return QStringLiteral("vellaro-%1-%2_TIME0")
        .arg(QCoreApplication::applicationPid())
        .arg(++launches);
}

} // namespace

std::optional<QStringList> ProcessAppLauncher::commandLine(const DesktopEntry& entry,
                                                           QString* error) {
    std::optional<QStringList> arguments = ExecLine::arguments(entry, error);
    if (!arguments)
        return arguments;
    return inTerminalWhenAsked(entry, *arguments);
}

bool ProcessAppLauncher::launch(const DesktopEntry& entry, QString* error) {
    std::optional<QStringList> command = commandLine(entry, error);
    if (!command)
        return false;
    return start(entry, *command, true, error);
}

bool ProcessAppLauncher::open(const DesktopEntry& entry, const QList<QUrl>& documents,
                              bool activates, QString* error) {
    std::optional<QList<QStringList>> commands = ExecLine::commandsOpening(entry, documents, error);
    if (!commands)
        return false;
    for (const QStringList& arguments : *commands)
        if (!start(entry, inTerminalWhenAsked(entry, arguments), activates, error))
            return false;
    return true;
}

bool ProcessAppLauncher::runCommand(const QString& program, const QList<QByteArray>& argv,
                                    const QByteArray& workingDirectory, QString* error) {
    QProcessEnvironment environment = ChildEnvironment::fromSystem();
    environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), unfocusedStartupId());
    DetachedCommand::Place place;
    place.fallbackDirectory = QFile::encodeName(QDir::homePath());
    place.workingDirectory =
        workingDirectory.isEmpty() ? place.fallbackDirectory : workingDirectory;
    return DetachedCommand::start(QFile::encodeName(program), argv, environment, error, place);
}

bool ProcessAppLauncher::start(const DesktopEntry& entry, const QStringList& command,
                               bool activates, QString* error) {
    QProcessEnvironment environment = ChildEnvironment::fromSystem();
    if (!activates)
        environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), unfocusedStartupId());
    DetachedCommand::Place place;
    place.workingDirectory = QFile::encodeName(entry.workingDirectory);
    if (!entry.path.isEmpty()) {
        // As GLib launches: the file with the pid of the one process it names,
        // so the programs that one starts are not taken for it.
        environment.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), entry.path);
        place.pidVariable = QByteArrayLiteral("GIO_LAUNCHED_DESKTOP_FILE_PID");
    }
    if (command.isEmpty())
        return false;
    const QString& name = command.front();
    const QString program = name.contains(QLatin1Char('/'))
                                ? name
                                : QStandardPaths::findExecutable(
                                      name, environment.value(QStringLiteral("PATH"))
                                                .split(QLatin1Char(':'), Qt::SkipEmptyParts));
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 was not found").arg(name);
        return false;
    }
    QList<QByteArray> argv;
    for (const QString& argument : command)
        argv.append(QFile::encodeName(argument));
    return DetachedCommand::start(QFile::encodeName(program), argv, environment, error, place);
}

} // namespace vellaro
