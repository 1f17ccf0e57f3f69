/*
 * Turns a desktop entry's Exec line into argument lists and starts each one as a detached process.
 * launch starts one line. open builds one line per document set and chains them through startEach,
 * so each starts only after the one before reports started. startCommand prepares the child
 * environment and Place. A program named with a slash is started directly; a bare name is first
 * looked up on PATH through pathLanes. Every route reports through the object
 * LaunchDeadline::start returns, which hands the outcome to `done`.
 */
#include "platform/apps/ProcessAppLauncher.h"

#include "platform/apps/DetachedCommand.h"
#include "platform/apps/ExecLine.h"
#include "platform/apps/LaunchDeadline.h"
#include "platform/files/PathLanes.h"
#include "platform/session/ChildEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <utility>

namespace vellaro {

namespace {

const QString terminalProgram = QStringLiteral("x-terminal-emulator");

QStringList inTerminalWhenAsked(const DesktopEntry& entry, const QStringList& arguments) {
    if (!entry.terminal)
        return arguments;
    return QStringList{terminalProgram, QStringLiteral("-e")} + arguments;
}

// A startup notification id whose time is 0: toolkits that read it set
// that user time on their first window, and the window manager then leaves
// the focus where it is.
QString unfocusedStartupId() {
    // Counts launches within this process, so each id differs: pid 4312 on its third launch gives
    // "vellaro-4312-3_TIME0".
    static int launches = 0;
    return QStringLiteral("vellaro-%1-%2_TIME0")
        .arg(QCoreApplication::applicationPid())
        .arg(++launches);
}

// The program file a bare name runs and the name it runs as (xterm when no
// x-terminal-emulator is installed); an empty file when none is found. Off
// the main thread: it looks into every folder on PATH.
std::pair<QString, QString> lookUpOnPath(const QString& name, const QStringList& folders) {
    QString program = QStandardPaths::findExecutable(name, folders);
    // Only the terminal program falls back to xterm; the second member then carries "xterm" so
    // argv[0] matches the file found.
    if (program.isEmpty() && name == terminalProgram) {
        const QString fallback = QStringLiteral("xterm");
        return {QStandardPaths::findExecutable(fallback, folders), fallback};
    }
    return {program, name};
}

QList<QByteArray> encoded(const QStringList& command) {
    QList<QByteArray> argv;
    for (const QString& argument : command)
        argv.append(QFile::encodeName(argument));
    return argv;
}

// Starts one command line of the entry; `done` hears how it went.
void startCommand(Scheduler& scheduler, const DesktopEntry& entry, const QStringList& command,
                  bool activates, QObject* context, AppLauncher::Done done) {
    // The command must not be empty: launch rejects empty commands and open drops empty lines
    // before they reach here.
    const QString& name = command.front();
    // The deadline starts before the PATH lookup, so a slow lookup counts against it too; an
    // unnamed entry is labelled by its program.
    const auto deadline = LaunchDeadline::start(scheduler, entry.name.isEmpty() ? name : entry.name,
                                                context, std::move(done));
    QProcessEnvironment environment = ChildEnvironment::fromSystem();
    // launch always passes true; only open can ask for the focus to stay where it is.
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
    // Any name with a slash, relative ones included, is started as written and never looked up on
    // PATH.
    if (name.contains(QLatin1Char('/'))) {
        DetachedCommand::start(QFile::encodeName(name), encoded(command), environment, place,
                               deadline);
        return;
    }
    // PATH comes from the child's environment, not this process's; "/usr/local/bin::/usr/bin"
    // gives two folders, the empty entry dropped.
    const QStringList folders =
        environment.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The lane is chosen by the first PATH folder, or "/" when PATH yields none.
    pathLanes().run(
        folders.value(0, QStringLiteral("/")), context,
        [name, folders] { return lookUpOnPath(name, folders); },
        [command, environment, place, deadline](const std::pair<QString, QString>& found) {
            if (found.first.isEmpty()) {
                deadline->tell(LaunchOutcome::failure(
                    QStringLiteral("%1 was not found").arg(command.front())));
                return;
            }
            // The program's file is passed separately, and argv[0] becomes the name it runs as,
            // keeping every later argument such as -e.
            QStringList argv = command;
            argv.front() = found.second;
            DetachedCommand::start(QFile::encodeName(found.first), encoded(argv), environment,
                                   place, deadline);
        },
        [deadline] {
            // The lookup itself did not answer, so the launch is reported as not answering, with
            // no error text.
            deadline->tell({LaunchOutcome::State::notAnswering, {}});
        });
}

// Starts each command line once the one before has started; stops at the
// first that does not.
void startEach(Scheduler& scheduler, const DesktopEntry& entry, QList<QStringList> commands,
               bool activates, QObject* context, AppLauncher::Done done) {
    // An empty list, for instance when every built line was empty, reports a default outcome:
    // started with no error.
    if (commands.isEmpty()) {
        done({});
        return;
    }
    const QStringList first = commands.takeFirst();
    // The last line hands the caller's `done` straight on, so its outcome is the final one.
    if (commands.isEmpty()) {
        startCommand(scheduler, entry, first, activates, context, std::move(done));
        return;
    }
    // The entry and remaining lines are copied into the callback because it runs later. The
    // scheduler is held by reference and must outlive every chained launch.
    startCommand(scheduler, entry, first, activates, context,
                 [&scheduler, entry, rest = std::move(commands), activates, context,
                  done = std::move(done)](const LaunchOutcome& outcome) {
                     // Any outcome other than started, not answering included, ends the chain and
                     // goes to the caller.
                     if (outcome.state != LaunchOutcome::State::started) {
                         done(outcome);
                         return;
                     }
                     startEach(scheduler, entry, rest, activates, context, done);
                 });
}

} // namespace

ProcessAppLauncher::ProcessAppLauncher(Scheduler& scheduler) : scheduler_(scheduler) {}

std::optional<QStringList> ProcessAppLauncher::commandLine(const DesktopEntry& entry,
                                                           QString* error) {
    std::optional<QStringList> arguments = ExecLine::arguments(entry, error);
    if (!arguments)
        return arguments;
    // The terminal wrapping is applied after Exec is parsed, so a malformed Exec line still yields
    // none.
    return inTerminalWhenAsked(entry, *arguments);
}

void ProcessAppLauncher::launch(const DesktopEntry& entry, QObject* context, Done done) {
    QString error;
    const std::optional<QStringList> command = commandLine(entry, &error);
    // An Exec line that parses to no arguments fails with whatever text ExecLine left in `error`,
    // possibly empty.
    if (!command || command->isEmpty()) {
        done(LaunchOutcome::failure(error));
        return;
    }
    startCommand(scheduler_, entry, *command, true, context, std::move(done));
}

void ProcessAppLauncher::open(const DesktopEntry& entry, const QList<QUrl>& documents,
                              bool activates, QObject* context, Done done) {
    QString error;
    std::optional<QList<QStringList>> commands =
        ExecLine::commandsOpening(entry, documents, &error);
    if (!commands) {
        done(LaunchOutcome::failure(error));
        return;
    }
    QList<QStringList> lines;
    // Empty lines are skipped here so startCommand never gets an empty command.
    for (const QStringList& arguments : *commands)
        if (!arguments.isEmpty())
            lines.append(inTerminalWhenAsked(entry, arguments));
    startEach(scheduler_, entry, std::move(lines), activates, context, std::move(done));
}

void ProcessAppLauncher::runCommand(const QString& program, const QList<QByteArray>& argv,
                                    const QByteArray& workingDirectory, QObject* context,
                                    Done done) {
    QProcessEnvironment environment = ChildEnvironment::fromSystem();
    // Commands run this way never take the focus.
    environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), unfocusedStartupId());
    DetachedCommand::Place place;
    // The home folder is the fallback directory, and also the working directory when the caller
    // gives none.
    place.fallbackDirectory = QFile::encodeName(QDir::homePath());
    place.workingDirectory =
        workingDirectory.isEmpty() ? place.fallbackDirectory : workingDirectory;
    DetachedCommand::start(QFile::encodeName(program), argv, environment, place,
                           LaunchDeadline::start(scheduler_, program, context, std::move(done)));
}

} // namespace vellaro
