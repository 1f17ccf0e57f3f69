#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

namespace vellaro {

// Starts a program with an exact argument vector, bytes and argv[0] as
// given (QProcess names argv[0] after the program and converts text), as a
// detached process that is not our child. Never through a shell. As GLib's
// spawn does, the program gets our standard input and outputs and no other
// descriptor of ours.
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

    // False with `error` set when the program could not be executed.
    static bool start(const QByteArray& program, const QList<QByteArray>& argv,
                      const QProcessEnvironment& environment, QString* error,
                      const Place& place = {});
};

} // namespace vellaro
