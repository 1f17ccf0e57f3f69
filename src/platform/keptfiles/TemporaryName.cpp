#include "platform/keptfiles/TemporaryName.h"

#include "platform/keptfiles/FileLock.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace vellaro {

namespace {

const QString marker = QStringLiteral(".vellaro-save.");

// The host's name in a form fit for a file name.
QString thisHost() {
    static const QString host = [] {
        char name[256] = {};
        if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
            return QStringLiteral("localhost");
        QString text = QString::fromLatin1(name);
        for (QChar& c : text) {
            if (!(c.isLetterOrNumber() || c == QLatin1Char('-')) || c.unicode() > 0x7F)
                c = QLatin1Char('_');
        }
        return text;
    }();
    return host;
}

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

int TemporaryName::create(const QString& target, QByteArray* name) {
    // A cleaner in another PID namespace may lock and remove a temporary
    // between its creation and its lock: then another one is made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        *name = templateFor(target);
        const int fd = ::mkostemp(name->data(), O_CLOEXEC); // 0600 from the start
        if (fd < 0)
            return -1;
        const bool locked = FileLock::lockNow(fd);
        // A file system without locks: written as before, unmarked.
        if (!locked && errno != EWOULDBLOCK)
            return fd;
        struct stat status {};
        if (locked && ::fstat(fd, &status) == 0 && status.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EBUSY;
    return -1;
}

bool TemporaryName::mayBeAbandoned(const QString& fileName, const QString& candidate) {
    const QString file =
        fileName.isEmpty() ? QStringLiteral(".+") : QRegularExpression::escape(fileName);
    const QRegularExpression form(QRegularExpression::anchoredPattern(
        file + QRegularExpression::escape(marker) +
        QStringLiteral("([A-Za-z0-9_-]+)\\.([1-9][0-9]{0,9})\\.[A-Za-z0-9]{6}")));
    const QRegularExpressionMatch match = form.match(candidate);
    return match.hasMatch() &&
           !(match.captured(1) == thisHost() && isRunning(match.captured(2).toLongLong()));
}

} // namespace vellaro
