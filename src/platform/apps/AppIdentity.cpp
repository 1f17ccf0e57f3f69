/*
 * Works out which application a window or desktop file belongs to, as a desktop ID. The
 * constructor builds two look-up tables from the installed entries, one keyed by StartupWMClass
 * and one by case-folded ID, and forWindow walks the window's clues from the strongest to the
 * weakest against them. The static pair reads a process's environ file for the desktop file it was
 * launched from, which a caller can pass back in as WindowClues::launchedDesktopFile.
 */
#include "platform/apps/AppIdentity.h"

#include <QFile>
#include <optional>

namespace vellaro {

namespace {
// The environment of a process is small; read no more than this.
constexpr qint64 maxEnvironSize = 1 << 20;
} // namespace

// When two entries share a StartupWMClass or a case-folded ID, the first one in `installed` keeps
// the key and later ones are skipped.
AppIdentity::AppIdentity(const std::vector<DesktopEntry>& installed, IdForPath idForPath)
    : idForPath_(std::move(idForPath)) {
    for (const DesktopEntry& entry : installed) {
        if (!entry.startupWMClass.isEmpty() && !byStartupWMClass_.contains(entry.startupWMClass))
            byStartupWMClass_.insert(entry.startupWMClass, entry.id);
        const QString folded = entry.id.toCaseFolded();
        if (!byFoldedId_.contains(folded))
            byFoldedId_.insert(folded, entry.id);
    }
}

QString AppIdentity::forDesktopFile(const QString& pathOrName) const {
    return idForPath_(pathOrName);
}

QString AppIdentity::forWindow(const WindowClues& clues) const {
    if (!clues.gtkApplicationId.isEmpty())
        return clues.gtkApplicationId;
    if (!clues.kdeDesktopFile.isEmpty())
        return forDesktopFile(clues.kdeDesktopFile);
    if (!clues.launchedDesktopFile.isEmpty())
        return forDesktopFile(clues.launchedDesktopFile);
    // StartupWMClass matches are exact and case-sensitive, and the class is tried before the
    // instance.
    for (const QString& part : {clues.wmClass, clues.wmInstance}) {
        if (!part.isEmpty() && byStartupWMClass_.contains(part))
            return byStartupWMClass_.value(part);
    }
    for (const QString& part : {clues.wmClass, clues.wmInstance}) {
        // Case-folding makes wmClass "Org.Gnome.Nautilus" find the entry "org.gnome.Nautilus"; the
        // empty check stops an empty part from matching an empty folded ID.
        const auto found = byFoldedId_.constFind(part.toCaseFolded());
        if (!part.isEmpty() && found != byFoldedId_.constEnd())
            return *found;
    }
    // No installed match: the raw class, else the instance, else empty.
    return clues.wmClass.isEmpty() ? clues.wmInstance : clues.wmClass;
}

QString AppIdentity::launchedDesktopFile(quint32 pid, const QString& procRoot) {
    if (pid == 0)
        return {};
    QFile environ(procRoot + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/environ"));
    if (!environ.open(QIODevice::ReadOnly))
        return {};
    // In small steps: a buffer of the whole bound per call costs more than
    // the read on every window of a walk.
    QByteArray text;
    // Stops at end of file or once the bound is reached; the last chunk can pass the bound by less
    // than one chunk.
    while (text.size() < maxEnvironSize) {
        const QByteArray chunk = environ.read(16 * 1024);
        if (chunk.isEmpty())
            break;
        text += chunk;
    }
    return launchedDesktopFileIn(text, pid);
}

QString AppIdentity::launchedDesktopFileIn(const QByteArray& environ, quint32 pid) {
    // The trailing '=' keeps the file prefix from matching the _PID variable, whose name goes on
    // with "_PID" after "FILE".
    const QByteArray filePrefix("GIO_LAUNCHED_DESKTOP_FILE=");
    const QByteArray pidPrefix("GIO_LAUNCHED_DESKTOP_FILE_PID=");
    std::optional<QByteArray> file;
    std::optional<QByteArray> launchedPid;
    // The first of each, as getenv() reads them.
    for (const QByteArray& variable : environ.split('\0')) {
        // A repeated variable is ignored once the first of its kind is kept.
        if (!file && variable.startsWith(filePrefix))
            file = variable.mid(filePrefix.size());
        else if (!launchedPid && variable.startsWith(pidPrefix))
            launchedPid = variable.mid(pidPrefix.size());
    }
    if (!file || file->isEmpty())
        return {};
    // Without the pid the file may be any ancestor's, inherited.
    if (!launchedPid || *launchedPid != QByteArray::number(pid))
        return {};
    // Example: pid 1234 whose environ holds both variables with PID=1234 gives the file; PID=1000
    // gives empty.
    return QString::fromLocal8Bit(*file);
}

} // namespace vellaro
