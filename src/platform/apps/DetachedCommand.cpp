#include "platform/apps/DetachedCommand.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vellaro {

namespace {

// Pointers into `strings`, ended by a null, as execve takes them.
std::vector<char*> pointersTo(std::vector<QByteArray>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (QByteArray& string : strings)
        pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

void reportAndExit(int fd, int code) {
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(fd, &error, sizeof error);
    ::_exit(code);
}

// Writes `value` in decimal at `out`, ended by a NUL; safe after fork.
void writeDecimal(char* out, long value) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0)
        *out++ = digits[--count];
    *out = '\0';
}

// Marks every descriptor above 2 to close at exec; the report pipe stays
// open until then. `highest` is the fallback's bound where the kernel has no
// close_range.
void closeAboveStandardOnExec(long highest) {
    if (::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    for (long fd = 3; fd < highest; ++fd)
        ::fcntl(int(fd), F_SETFD, FD_CLOEXEC);
}

} // namespace

bool DetachedCommand::start(const QByteArray& program, const QList<QByteArray>& argv,
                            const QProcessEnvironment& environment, QString* error,
                            const Place& place) {
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (program.isEmpty() || argv.isEmpty())
        return fail(QStringLiteral("no program to start"));
    // Everything the child needs is made before fork: after it, only calls
    // that are safe in a copy of a threaded process.
    std::vector<QByteArray> arguments(argv.begin(), argv.end());
    std::vector<QByteArray> variables;
    for (const QString& name : environment.keys())
        if (name.toLocal8Bit() != place.pidVariable)
            variables.push_back((name + QLatin1Char('=') + environment.value(name)).toLocal8Bit());
    // Room for the pid, written once the program's process exists.
    qsizetype pidAt = -1;
    if (!place.pidVariable.isEmpty()) {
        variables.push_back(place.pidVariable + '=' + QByteArray(24, '\0'));
        pidAt = place.pidVariable.size() + 1;
    }
    QByteArray path = program;
    QByteArray folder = place.workingDirectory;
    QByteArray fallback = place.fallbackDirectory;
    std::vector<char*> argumentPointers = pointersTo(arguments);
    std::vector<char*> variablePointers = pointersTo(variables);
    char* pidText = pidAt < 0 ? nullptr : variables.back().data() + pidAt;
    rlimit files{};
    const long highest = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                             ? long(std::min<rlim_t>(files.rlim_cur, 1 << 20))
                             : 1 << 16;

    // Tells the exec's failure; closed by a successful exec.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    const pid_t child = ::fork();
    if (child < 0) {
        const int forkError = errno;
        ::close(report[0]);
        ::close(report[1]);
        return fail(QString::fromLocal8Bit(std::strerror(forkError)));
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild < 0)
            reportAndExit(report[1], 1);
        if (grandchild > 0)
            ::_exit(0);
        // The program starts as any other would, not with our threads' mask.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        if (!folder.isEmpty() && ::chdir(folder.constData()) != 0 &&
            (fallback.isEmpty() || ::chdir(fallback.constData()) != 0))
            reportAndExit(report[1], 127);
        if (pidText)
            writeDecimal(pidText, long(::getpid()));
        closeAboveStandardOnExec(highest);
        ::execve(path.constData(), argumentPointers.data(), variablePointers.data());
        reportAndExit(report[1], 127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == ssize_t(sizeof execError))
        return fail(QString::fromLocal8Bit(std::strerror(execError)));
    return true;
}

} // namespace vellaro
