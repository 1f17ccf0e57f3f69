#include "PrivateXSession.h"

#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Properties.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace vellaro::test {

namespace {

// Upper bound on waiting for the server's display number or for the window manager to answer.
constexpr int startBoundMs = 15000;
// How long a process has after SIGTERM before it gets SIGKILL.
constexpr int stopBoundMs = 5000;

// Starts `arguments[0]` from PATH with its output discarded; 0 on failure.
// `keepFd`, when not -1, stays open in the child.
pid_t spawn(const QStringList& arguments, const QStringList& environment, int keepFd = -1) {
    std::vector<QByteArray> storage;
    for (const QString& s : arguments)
        storage.push_back(s.toLocal8Bit());
    // Both lists share one storage, so their bytes stay alive through the spawn call; the first
    // argumentCount entries become argv.
    const std::size_t argumentCount = storage.size();
    for (const QString& s : environment)
        storage.push_back(s.toLocal8Bit());
    std::vector<char*> argv;
    std::vector<char*> envp;
    for (std::size_t i = 0; i < storage.size(); ++i)
        (i < argumentCount ? argv : envp).push_back(storage[i].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The pipe is made close-on-exec, so the flag is cleared only around the spawn to let this one
    // descriptor reach the child.
    if (keepFd != -1)
        fcntl(keepFd, F_SETFD, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = 0;
    if (keepFd != -1)
        fcntl(keepFd, F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Reaps the process when it has ended and forgets its id then.
bool reapedExit(pid_t& pid) {
    int status = 0;
    // A pid of 0 counts as already reaped, so stopping a process that never started returns at
    // once.
    if (pid == 0 || waitpid(pid, &status, WNOHANG) == pid) {
        pid = 0;
        return true;
    }
    return false;
}

// Asks the process to end, waits for it, and kills it when it lingers.
void stopProcess(pid_t& pid) {
    if (reapedExit(pid))
        return;
    kill(pid, SIGTERM);
    const QDeadlineTimer deadline(stopBoundMs);
    while (!reapedExit(pid)) {
        if (deadline.hasExpired()) {
            kill(pid, SIGKILL);
            int status = 0;
            // Retried only while interrupted by a signal, so the killed child is reaped.
            while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
            }
            pid = 0;
            return;
        }
        QThread::msleep(10);
    }
}

// The display number Xvfb writes to its -displayfd once it accepts clients.
QString readDisplayNumber(int fd, pid_t& server) {
    QByteArray line;
    const QDeadlineTimer deadline(startBoundMs);
    // Reads up to the newline that ends the number, polling in 50 ms steps so the deadline and the
    // server's exit are checked between reads.
    while (!line.endsWith('\n')) {
        if (deadline.hasExpired() || reapedExit(server))
            return {};
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, 50) <= 0)
            continue;
        char buffer[32];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // End of file or a read error gives an empty result.
        if (n <= 0)
            return {};
        line.append(buffer, n);
    }
    return QString::fromLatin1(line.trimmed());
}

// The values of a 32-bit property.
std::vector<std::uint32_t> values(xcb_connection_t* c, xcb_window_t window, std::uint32_t property,
                                  std::uint32_t type) {
    return propertyCardinals(propertyReply(c, askProperty(c, window, property, type)));
}

} // namespace

PrivateXSession::~PrivateXSession() {
    stop();
}

bool PrivateXSession::start(int screens, QSize size) {
    if (serverPid_ != 0)
        return true;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    QStringList arguments = {"Xvfb", "-displayfd", QString::number(fds[1])};
    // At least one screen is asked for: 2 screens of 800x600 add -screen 0 800x600x24 -screen 1
    // 800x600x24.
    for (int screen = 0; screen < std::max(1, screens); ++screen)
        arguments << "-screen" << QString::number(screen)
                  << QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height());
    // -noreset keeps the server from resetting when its last client disconnects.
    arguments << "-nolisten"
              << "tcp"
              << "-noreset";
    serverPid_ = spawn(arguments, QProcessEnvironment::systemEnvironment().toStringList(), fds[1]);
    // Once the parent's copy of the write end is closed, only the server holds it, so a server
    // that dies leaves the read at end of file.
    close(fds[1]);
    const QString number = serverPid_ != 0 ? readDisplayNumber(fds[0], serverPid_) : QString();
    close(fds[0]);
    if (number.isEmpty()) {
        // stop() also ends a server that started but never gave a number.
        stop();
        return false;
    }
    display_ = QLatin1Char(':') + number;
    return true;
}

bool PrivateXSession::startWindowManager() {
    if (serverPid_ == 0)
        return false;
    if (windowManagerPid_ != 0)
        return true;
    windowManagerPid_ = spawn({"openbox", "--sm-disable"}, environment().toStringList());
    if (windowManagerPid_ == 0)
        return false;
    const QDeadlineTimer deadline(startBoundMs);
    // Polled every 20 ms. A manager that exits early, or misses the deadline, is stopped and
    // reported as a failure.
    while (!windowManagerAnswers()) {
        if (deadline.hasExpired() || reapedExit(windowManagerPid_)) {
            stopWindowManager();
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

void PrivateXSession::stopWindowManager() {
    stopProcess(windowManagerPid_);
}

// Sends SIGKILL at once, without the SIGTERM grace period, then reaps the process.
void PrivateXSession::killWindowManager() {
    if (windowManagerPid_ == 0)
        return;
    kill(windowManagerPid_, SIGKILL);
    int status = 0;
    while (waitpid(windowManagerPid_, &status, 0) == -1 && errno == EINTR) {
    }
    windowManagerPid_ = 0;
}

void PrivateXSession::stop() {
    stopWindowManager();
    stopProcess(serverPid_);
    // An empty display_ makes environment() return the system environment unchanged.
    display_.clear();
}

QProcessEnvironment PrivateXSession::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!display_.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display_);
    return environment;
}

// The check window names itself and the client list is supported, as the
// program's own test of an EWMH window manager asks.
bool PrivateXSession::windowManagerAnswers() const {
    const X11Connection x11 = X11Connection::open(display_.toLocal8Bit());
    if (!x11.isValid())
        return false;
    xcb_connection_t* c = x11.get();
    const auto atoms =
        x11.atoms().atoms({"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_CLIENT_LIST"});
    const std::vector<std::uint32_t> window = values(c, x11.root(), atoms[0], XCB_ATOM_WINDOW);
    if (window.empty())
        return false;
    // The check window must carry the same property naming itself, so a property left on the root
    // by a manager that has ended fails here.
    const std::vector<std::uint32_t> named = values(c, window.front(), atoms[0], XCB_ATOM_WINDOW);
    if (named.empty() || named.front() != window.front())
        return false;
    const std::vector<std::uint32_t> supported = values(c, x11.root(), atoms[1], XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), atoms[2]) != supported.end();
}

} // namespace vellaro::test
