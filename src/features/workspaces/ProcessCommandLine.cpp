#include "features/workspaces/ProcessCommandLine.h"

#include <QFile>
#include <unistd.h>

namespace vellaro {

std::optional<QList<QByteArray>> ProcessCommandLine::parse(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return std::nullopt;
    // Each argument ends with a NUL; a process that rewrote its title may
    // leave the last one open.
    const QByteArray body = bytes.endsWith('\0') ? bytes.chopped(1) : bytes;
    QList<QByteArray> arguments = body.split('\0');
    // A process that blanked its argv left no program name, and no command.
    if (arguments.front().isEmpty())
        return std::nullopt;
    return arguments;
}

qint64 ProcessCommandLine::systemLimit() {
    const long limit = ::sysconf(_SC_ARG_MAX);
    // POSIX's least ARG_MAX when the system does not say.
    return limit > 0 ? qint64(limit) : qint64(4096);
}

ProcessCommandLine::Result ProcessCommandLine::read(std::uint32_t pid, qint64 limit,
                                                    const QString& procRoot) {
    QFile file(procRoot + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/cmdline"));
    if (pid == 0 || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    // The kernel hands a long command line out a page at a time.
    QByteArray bytes;
    while (bytes.size() <= limit) {
        const QByteArray chunk = file.read(64 * 1024);
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (bytes.size() > limit)
        return {Status::TooLong, {}};
    std::optional<QList<QByteArray>> arguments = parse(bytes);
    if (!arguments)
        return {};
    return {Status::Read, std::move(*arguments)};
}

} // namespace vellaro
