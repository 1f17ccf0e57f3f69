#include "features/workspaces/WindowAccess.h"

#include "features/workspaces/Logging.h"
#include "features/workspaces/ProcessCommandLine.h"

#include <QFile>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace vellaro {

namespace {

// The application of each walkable client window, in client-list order.
struct OwnedWindow {
    ClientWindow window;
    QString identity;
};

QList<OwnedWindow> walkableWindows(WindowSystem& windows,
                                   const WindowAccess::IdentityOf& identityOf,
                                   std::uint32_t ownPid) {
    QList<OwnedWindow> result;
    for (const ClientWindow& window : windows.clientWindows()) {
        if (!window.regular || window.pid == ownPid)
            continue;
        QString identity = identityOf(window);
        if (identity.isEmpty())
            continue;
        result.append({window, std::move(identity)});
    }
    return result;
}

// Where a /proc link of `pid` points, as bytes; empty when unreadable.
QByteArray linkOf(std::uint32_t pid, const char* name) {
    const QByteArray link = "/proc/" + QByteArray::number(pid) + '/' + name;
    QByteArray target(4096, Qt::Uninitialized);
    while (true) {
        const ssize_t size = ::readlink(link.constData(), target.data(), size_t(target.size()));
        if (size < 0)
            return {};
        if (size < target.size())
            return target.left(size);
        if (target.size() >= 65536)
            return {};
        target.resize(target.size() * 2);
    }
}

const QByteArray deletedSuffix = QByteArrayLiteral(" (deleted)");

QByteArray fileName(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// The program file of process `pid`, run as `argv0`. The kernel names a
// file removed or replaced since the process started "PATH (deleted)": a
// program upgraded in place is at PATH again, and counts when the process
// runs under its name; anything else is no program to start.
std::optional<QString> executableOf(std::uint32_t pid, const QByteArray& argv0) {
    const QByteArray target = linkOf(pid, "exe");
    if (target.isEmpty())
        return std::nullopt;
    if (!target.endsWith(deletedSuffix))
        return QFile::decodeName(target);
    const QByteArray exe = "/proc/" + QByteArray::number(pid) + "/exe";
    struct stat running {};
    struct stat named {};
    // A file whose name really ends so.
    if (::stat(exe.constData(), &running) == 0 && ::stat(target.constData(), &named) == 0 &&
        running.st_dev == named.st_dev && running.st_ino == named.st_ino)
        return QFile::decodeName(target);
    const QByteArray path = target.chopped(deletedSuffix.size());
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    const QByteArray processName = comm.open(QIODevice::ReadOnly) ? comm.read(64).trimmed() : "";
    const QByteArray name = fileName(path);
    const bool sameName =
        name == fileName(argv0) || (!processName.isEmpty() && name.left(15) == processName);
    if (!sameName || ::stat(path.constData(), &named) != 0 || !S_ISREG(named.st_mode) ||
        ::access(path.constData(), X_OK) != 0)
        return std::nullopt;
    return QFile::decodeName(path);
}

// The folder process `pid` is in; none when it was removed since.
std::optional<QByteArray> workingDirectoryOf(std::uint32_t pid) {
    const QByteArray folder = linkOf(pid, "cwd");
    if (folder.isEmpty() || folder.endsWith(deletedSuffix))
        return std::nullopt;
    return folder;
}

// Records the program of process `pid` in `target`: its executable, its
// command line and its folder, or nothing. A command line too long to read
// whole, or one blanked by the process, leaves the program unrecorded: a
// relaunch with part of it, or none, would do something else.
void recordProgram(std::uint32_t pid, SweepTarget& target) {
    ProcessCommandLine::Result line = ProcessCommandLine::read(pid);
    if (line.status == ProcessCommandLine::Status::TooLong) {
        qCWarning(lcWorkspaces).noquote()
            << QStringLiteral("Command line of %1 is longer than the system allows; not recorded")
                   .arg(QFile::decodeName(linkOf(pid, "exe")));
        return;
    }
    if (line.status != ProcessCommandLine::Status::Read)
        return;
    target.appPath = executableOf(pid, line.arguments.front());
    if (!target.appPath)
        return;
    if (line.arguments.size() >= 2) {
        QStringList arguments;
        for (qsizetype i = 1; i < line.arguments.size(); ++i)
            arguments.append(QFile::decodeName(line.arguments[i]));
        target.arguments = std::move(arguments);
    }
    target.commandLine = std::move(line.arguments);
    target.workingDirectory = workingDirectoryOf(pid);
}

} // namespace

WindowAccess::WindowAccess(WindowSystem& windows, IdentityOf identityOf, DesktopEntryPath entryPath,
                           std::uint32_t ownPid)
    : windows_(windows), identityOf_(std::move(identityOf)), entryPath_(std::move(entryPath)),
      ownPid_(ownPid) {}

QList<SweepTarget> WindowAccess::sweepTargets(const std::optional<QSet<QString>>& only) const {
    QList<SweepTarget> targets;
    const QList<OwnedWindow> walkable = walkableWindows(windows_, identityOf_, ownPid_);
    // Only a process known to own its window may name what restore runs.
    QSet<std::uint32_t> claimed;
    for (const OwnedWindow& candidate : walkable)
        if (candidate.window.localPid != 0 && (!only || only->contains(candidate.identity)))
            claimed.insert(candidate.window.localPid);
    const QSet<std::uint32_t> holders = windows_.connectionHolders(claimed);
    for (const OwnedWindow& owned : walkable) {
        if (only && !only->contains(owned.identity))
            continue;
        const bool seen = std::any_of(targets.cbegin(), targets.cend(), [&](const SweepTarget& t) {
            return t.pid == owned.window.pid && t.bundleID == owned.identity;
        });
        if (seen)
            continue;
        SweepTarget target{owned.window.pid, owned.identity, std::nullopt};
        const QString entry = entryPath_ ? entryPath_(owned.identity) : QString();
        if (entry.isEmpty()) {
            if (holders.contains(owned.window.localPid))
                recordProgram(owned.window.localPid, target);
        } else {
            target.appPath = entry;
        }
        targets.append(std::move(target));
    }
    return targets;
}

QList<LiveWindow> WindowAccess::liveWindows(const QList<SweepTarget>& targets) const {
    const QList<OwnedWindow> owned = walkableWindows(windows_, identityOf_, ownPid_);
    QList<LiveWindow> result;
    for (const SweepTarget& target : targets) {
        QList<const ClientWindow*> titled;
        for (const OwnedWindow& o : owned)
            if (o.window.pid == target.pid && o.identity == target.bundleID &&
                !o.window.title.isEmpty())
                titled.append(&o.window);
        QList<WindowId> ids;
        for (const ClientWindow* window : titled)
            ids.append(window->id);
        const QList<std::optional<QRect>> frames = windows_.frames(ids);
        for (qsizetype i = 0; i < titled.size() && i < frames.size(); ++i) {
            // A window whose frame cannot be read is as good as gone.
            if (!frames[i])
                continue;
            const ClientWindow& window = *titled[i];
            result.append(LiveWindow{CapturedWindow{target.bundleID, window.title, *frames[i]},
                                     window.minimized, std::nullopt, WindowHandle{window.id},
                                     target.pid});
        }
    }
    return result;
}

std::optional<QRect> WindowAccess::readFrame(WindowHandle window) const {
    return windows_.frame(window.id);
}

bool WindowAccess::applyFrame(const QRect& frame, WindowHandle window, bool minimized) const {
    if (!minimized)
        windows_.unminimize(window.id);
    // Never ask for a window without width or height.
    const QRect target(frame.topLeft(),
                       QSize(std::max(frame.width(), 1), std::max(frame.height(), 1)));
    const bool accepted = windows_.setFrame(window.id, target);
    if (minimized)
        windows_.minimize(window.id);
    return accepted;
}

} // namespace vellaro
