#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <memory>

namespace vellaro {

class LaunchDeadline;

// Starts a program with an exact argument vector, bytes and argv[0] as
// given (QProcess names argv[0] after the program and converts text), as a
// detached process that is not our child. Never through a shell. As GLib's
// spawn does, the program gets our standard input and outputs and no other
// descriptor of ours. The caller never waits for the program's folder or
// file: the started process enters and executes them, and tells how that
// went through a pipe watched from the event loop.
class DetachedCommand {
public:
    struct Place {
        // The folder it starts in; empty: ours.
        QByteArray workingDirectory;
        // Where it starts when `workingDirectory` cannot be entered; empty:
        // then it does not start.
        QByteArray fallbackDirectory;
        // A variable set to the started program's own pid, that tells it from
        // the children that inherit the rest of its environment; empty: none.
        QByteArray pidVariable;
    };

    // Tells `deadline` later whether the program was executed; a start
    // refused before any process exists is told before this returns. Main
    // thread; the outcome is watched while the deadline's context lives.
    static void start(const QByteArray& program, const QList<QByteArray>& argv,
                      const QProcessEnvironment& environment, const Place& place,
                      const std::shared_ptr<LaunchDeadline>& deadline);
};

} // namespace vellaro
