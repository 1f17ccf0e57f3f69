#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

namespace vellaro {

// Starts a program with an exact argument vector, bytes and argv[0] as
// given (QProcess names argv[0] after the program and converts text), as a
// detached process that is not our child. Never through a shell.
class DetachedCommand {
public:
    // False with `error` set when the program could not be executed.
    static bool start(const QByteArray& program, const QList<QByteArray>& argv,
                      const QProcessEnvironment& environment, QString* error);
};

} // namespace vellaro
