#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace vellaro::test {

// How a test sees a program end while one of its threads waits inside a
// request a stalled mount never answers.
struct EndedOverAStalledMount {
    // The leak check at exit stops every thread first, and one waiting on the
    // mount cannot stop: it would hold the sanitizer build's exit, not ours.
    static QProcessEnvironment withoutLeakCheck(QProcessEnvironment environment) {
        if (environment.contains("ASAN_OPTIONS"))
            environment.insert("ASAN_OPTIONS",
                               environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
        return environment;
    }

    // A thread inside such a request cannot be killed: the kernel keeps it,
    // and the process a zombie, until the mount answers. The program has
    // ended once only such a thread is left.
    static bool hasEnded(const QProcess& program) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(program.processId()));
        if (program.state() == QProcess::NotRunning || !stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray fields = stat.readAll();
        return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
    }
};

} // namespace vellaro::test
