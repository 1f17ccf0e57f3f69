#pragma once

#include "platform/apps/AppLauncher.h"

#include <QStringList>
#include <optional>

namespace vellaro {

class Scheduler;

// Runs the entry's Exec line as a detached process, never through a shell:
// in its Path= folder, inside a terminal (x-terminal-emulator, else xterm,
// with -e) when Terminal=true, and with GIO_LAUNCHED_DESKTOP_FILE naming the
// entry and GIO_LAUNCHED_DESKTOP_FILE_PID its process, so its windows, and
// not its children's, are recognised. A program named without a folder is
// looked for on PATH off the main thread; a launch that has not started
// within LaunchDeadline::patience is told as not answering.
class ProcessAppLauncher final : public AppLauncher {
public:
    explicit ProcessAppLauncher(Scheduler& scheduler);

    void launch(const DesktopEntry& entry, QObject* context, Done done) override;
    void open(const DesktopEntry& entry, const QList<QUrl>& documents, bool activates,
              QObject* context, Done done) override;
    void runCommand(const QString& program, const QList<QByteArray>& argv,
                    const QByteArray& workingDirectory, QObject* context, Done done) override;

    // The program and its arguments for the entry, the program as the entry
    // names it; none when Exec is malformed.
    static std::optional<QStringList> commandLine(const DesktopEntry& entry, QString* error);

private:
    Scheduler& scheduler_;
};

} // namespace vellaro
