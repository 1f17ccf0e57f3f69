/*
 * Reads other applications' client windows from a WindowSystem and turns them into sweep targets,
 * live-window snapshots and frame changes. Both sweepTargets and liveWindows start from
 * walkableWindows, which drops non-regular windows, this process's own windows and windows without
 * an identity. A target and its windows are therefore matched on the same (pid, identity) pair. A
 * target without a desktop entry gets its executable and command line from /proc through the
 * window's local pid. readFrame and applyFrame act on one window by its handle.
 */
#include "workspaces/WindowAccess.h"

#include "workspaces/Logging.h"
#include "workspaces/ProcessCommandLine.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vellaro {

namespace {

// The application of each walkable client window, in client-list order.
struct OwnedWindow {
    ClientWindow window;
    QString identity;
};

// Keeps the WindowSystem's client-list order. identityOf is called once for each regular foreign
// window, on every sweep and every liveWindows call.
QList<OwnedWindow> walkableWindows(WindowSystem& windows,
                                   const WindowAccess::IdentityOf& identityOf,
                                   std::uint32_t ownPid) {
    QList<OwnedWindow> result;
    for (const ClientWindow& window : windows.clientWindows()) {
        // Skipping ownPid keeps this program's own windows out of sweeps and live-window lists.
        if (!window.regular || window.pid == ownPid)
            continue;
        QString identity = identityOf(window);
        if (identity.isEmpty())
            continue;
        result.append({window, std::move(identity)});
    }
    return result;
}

// Reads the /proc/<pid>/exe symlink. A pid whose link cannot be read gives an empty target and so
// nullopt.
std::optional<QString> executableOf(std::uint32_t pid) {
    const QString target = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (target.isEmpty())
        return std::nullopt;
    return target;
}

// Records the process's command line in `target`; nothing when it cannot be
// read. A command line too long to read whole leaves the program unrecorded
// (no path either): a relaunch with part of it, or none, would do something
// else.
void recordCommandLine(std::uint32_t pid, SweepTarget& target) {
    ProcessCommandLine::Result line = ProcessCommandLine::read(pid);
    if (line.status == ProcessCommandLine::Status::TooLong) {
        qCWarning(lcWorkspaces).noquote()
            << QStringLiteral("Command line of %1 is longer than the system allows; not recorded")
                   .arg(target.appPath.value_or(QString()));
        target.appPath.reset();
        return;
    }
    if (line.status != ProcessCommandLine::Status::Read)
        return;
    // argv[0] is left out of arguments: {"xterm", "-e", "top"} gives arguments {"-e", "top"}. A
    // command line of argv[0] alone leaves arguments unset, but commandLine still records it.
    if (line.arguments.size() >= 2) {
        QStringList arguments;
        for (qsizetype i = 1; i < line.arguments.size(); ++i)
            arguments.append(QFile::decodeName(line.arguments[i]));
        target.arguments = std::move(arguments);
    }
    target.commandLine = std::move(line.arguments);
}

} // namespace

WindowAccess::WindowAccess(WindowSystem& windows, IdentityOf identityOf, DesktopEntryPath entryPath,
                           std::uint32_t ownPid)
    : windows_(windows), identityOf_(std::move(identityOf)), entryPath_(std::move(entryPath)),
      ownPid_(ownPid) {}

QList<SweepTarget> WindowAccess::sweepTargets(const std::optional<QSet<QString>>& only) const {
    QList<SweepTarget> targets;
    for (const OwnedWindow& owned : walkableWindows(windows_, identityOf_, ownPid_)) {
        // With a set, identities outside it are skipped before deduplication. With nullopt, every
        // walkable window counts.
        if (only && !only->contains(owned.identity))
            continue;
        // Deduplicates on (pid, identity): a process with three windows yields one target, placed
        // where its first window was. The linear scan makes this quadratic in the number of
        // targets.
        const bool seen = std::any_of(targets.cbegin(), targets.cend(), [&](const SweepTarget& t) {
            return t.pid == owned.window.pid && t.bundleID == owned.identity;
        });
        if (seen)
            continue;
        SweepTarget target{owned.window.pid, owned.identity, std::nullopt};
        // With no entryPath function, every target takes the executable route below.
        const QString entry = entryPath_ ? entryPath_(owned.identity) : QString();
        if (entry.isEmpty()) {
            // Only a process known to own the window may name what restore runs.
            const std::uint32_t local = owned.window.localPid;
            // A localPid of 0 means no local process is known, so appPath stays nullopt and no
            // command line is read.
            if (local != 0)
                target.appPath = executableOf(local);
            if (target.appPath)
                recordCommandLine(local, target);
        } else {
            // A desktop entry takes the place of the executable: no arguments or command line are
            // recorded for it.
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
        // Frames come in one batch, index-aligned with titled. The loop stops at the shorter list,
        // so a short reply drops the trailing windows.
        const QList<std::optional<QRect>> frames = windows_.frames(ids);
        for (qsizetype i = 0; i < titled.size() && i < frames.size(); ++i) {
            // A window whose frame cannot be read is as good as gone.
            if (!frames[i])
                continue;
            const ClientWindow& window = *titled[i];
            // documentURL is always nullopt here. The handle and pid let a later applyFrame or
            // filter find this window again.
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
    // Unminimise comes before setFrame and minimise after it, so the window ends in the asked
    // state.
    if (!minimized)
        windows_.unminimize(window.id);
    // Never ask for a window without width or height.
    const QRect target(frame.topLeft(),
                       QSize(std::max(frame.width(), 1), std::max(frame.height(), 1)));
    const bool accepted = windows_.setFrame(window.id, target);
    if (minimized)
        windows_.minimize(window.id);
    // The result reflects setFrame alone; the minimise and unminimise calls report nothing back.
    return accepted;
}

} // namespace vellaro
