#include "platform/apps/DetachedCommand.h"

#include "core/FileDescriptor.h"
#include "platform/apps/LaunchDeadline.h"

#include <QObject>
#include <QSocketNotifier>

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

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The read end of a started process's report pipe, watched until the
// process has executed its program (the pipe closes) or said why it could
// not; it goes with its parent, the launch's context.
class ReportWatch final : public QObject {
public:
    ReportWatch(int fd, std::shared_ptr<LaunchDeadline> deadline)
        : QObject(deadline->context()), fd_(fd), deadline_(std::move(deadline)),
          notifier_(fd, QSocketNotifier::Read, this) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] { readReport(); });
    }

private:
    void readReport() {
        int execError = 0;
        ssize_t got = 0;
        do {
            got = ::read(fd_.get(), &execError, sizeof execError);
        } while (got < 0 && errno == EINTR);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        notifier_.setEnabled(false);
        deadline_->tell(got == ssize_t(sizeof execError)
                            ? LaunchOutcome::failure(errorText(execError))
                            : LaunchOutcome{});
        // Not from inside the notifier's own signal.
        deleteLater();
    }

    FileDescriptor fd_;
    std::shared_ptr<LaunchDeadline> deadline_;
    QSocketNotifier notifier_;
};

} // namespace

void DetachedCommand::start(const QByteArray& program, const QList<QByteArray>& argv,
                            const QProcessEnvironment& environment, const Place& place,
                            const std::shared_ptr<LaunchDeadline>& deadline) {
    const auto fail = [&deadline](const QString& why) {
        deadline->tell(LaunchOutcome::failure(why));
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
        return fail(errorText(errno));
    const pid_t child = ::fork();
    if (child < 0) {
        const int forkError = errno;
        ::close(report[0]);
        ::close(report[1]);
        return fail(errorText(forkError));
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
    // The first child only starts the second and ends: no path of the
    // person's is touched before it does.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!deadline->context()) {
        ::close(report[0]);
        return;
    }
    ::fcntl(report[0], F_SETFL, ::fcntl(report[0], F_GETFL) | O_NONBLOCK);
    new ReportWatch(report[0], deadline);
}

} // namespace vellaro
