/*
 * Builds and recognises the names of save temporaries. Each name carries the target's name, a
 * fixed marker, this host's cleaned-up name, the writing process's id and six mkstemp characters.
 * isAbandoned matches a candidate against that form for this host only. It reports the candidate
 * abandoned when the recorded process no longer exists, so temporaries from other hosts or from
 * live writers are kept.
 */
#include "platform/session/TemporaryName.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <limits>
#include <unistd.h>

namespace vellaro {

namespace {

const QString marker = QStringLiteral(".vellaro-save.");

// The host's name in a form fit for a file name.
QString thisHost() {
    // Computed once per process. gethostname gets one byte less than the zero-filled buffer, so
    // the name stays terminated even when it is truncated.
    static const QString host = [] {
        char name[256] = {};
        if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
            return QStringLiteral("localhost");
        QString text = QString::fromLatin1(name);
        for (QChar& c : text) {
            // Anything but ASCII letters, digits and '-' becomes '_'. For example "my.box" becomes
            // "my_box", so the host part holds no dot and the pid field after it stays where the
            // pattern expects it.
            if (!(c.isLetterOrNumber() || c == QLatin1Char('-')) || c.unicode() > 0x7F)
                c = QLatin1Char('_');
        }
        return text;
    }();
    return host;
}

// Signal 0 only probes for the process. A pid of zero or less, or one beyond pid_t's range, counts
// as not running rather than being narrowed into another process's number.
bool isRunning(qint64 pid) {
    // EPERM: it runs, as another user.
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() &&
           (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

QByteArray TemporaryName::templateFor(const QString& target) {
    return QFile::encodeName(target + marker + thisHost() + QLatin1Char('.') +
                             QString::number(::getpid()) + QStringLiteral(".XXXXXX"));
}

bool TemporaryName::isAbandoned(const QString& fileName, const QString& candidate) {
    // An empty fileName matches any non-empty prefix, so temporaries of every file in the folder
    // qualify.
    const QString file =
        fileName.isEmpty() ? QStringLiteral(".+") : QRegularExpression::escape(fileName);
    // For "notes.txt" on host "box", "notes.txt.vellaro-save.box.4821.a1B2c3" matches and captures
    // 4821. A pid with a leading zero, more than ten digits, or suffix characters other than ASCII
    // letters and digits makes the name not a temporary.
    const QRegularExpression form(QRegularExpression::anchoredPattern(
        file + QRegularExpression::escape(marker + thisHost()) +
        QStringLiteral("\\.([1-9][0-9]{0,9})\\.[A-Za-z0-9]{6}")));
    const QRegularExpressionMatch match = form.match(candidate);
    return match.hasMatch() && !isRunning(match.captured(1).toLongLong());
}

} // namespace vellaro
