#include "platform/files/MountTable.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vellaro {

namespace {

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

// The field with the kernel's escapes (a backslash and three octal digits)
// decoded; any other backslash is kept as it is.
QByteArray unescaped(QByteArrayView field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
            isOctal(field[i + 3])) {
            out.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                            (field[i + 3] - '0')));
            i += 3;
        } else {
            out.append(c);
        }
    }
    return out;
}

// The `index`th field (from 0) of a line whose fields are split by spaces.
QByteArrayView field(QByteArrayView line, int index) {
    qsizetype start = 0;
    for (int skipped = 0; skipped < index; ++skipped) {
        const qsizetype space = line.indexOf(' ', start);
        if (space < 0)
            return {};
        start = space + 1;
    }
    const qsizetype end = line.indexOf(' ', start);
    return line.sliced(start, (end < 0 ? line.size() : end) - start);
}

} // namespace

MountTable MountTable::parse(QByteArrayView mountinfo) {
    MountTable table;
    const QByteArrayView bounded = mountinfo.first(std::min(mountinfo.size(), maximumBytes));
    qsizetype start = 0;
    while (start < bounded.size() && table.points_.size() < maximumMounts) {
        qsizetype end = bounded.indexOf('\n', start);
        if (end < 0) {
            // A line cut by the bound is not a whole line.
            if (bounded.size() < mountinfo.size())
                break;
            end = bounded.size();
        }
        const QByteArrayView point = field(bounded.sliced(start, end - start), 4);
        start = end + 1;
        // An escaped byte takes four: a longer field cannot decode to a path.
        if (point.isEmpty() || point.size() > 4 * maximumPointBytes)
            continue;
        const QByteArray decoded = unescaped(point);
        if (decoded.size() > maximumPointBytes || !decoded.startsWith('/'))
            continue;
        table.add(QFile::decodeName(decoded));
    }
    return table;
}

MountTable MountTable::readOwn(const QString& file) {
    // A file of the kernel's: reading it asks no mount anything.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray text;
    constexpr qsizetype chunk = 64 * 1024;
    // One byte past the bound tells a cut table from a whole one.
    while (text.size() <= maximumBytes) {
        const qsizetype had = text.size();
        text.resize(had + chunk);
        const ssize_t got = ::read(fd, text.data() + had, std::size_t(chunk));
        if (got < 0 && errno == EINTR) {
            text.resize(had);
            continue;
        }
        text.resize(had + std::max<ssize_t>(got, 0));
        if (got <= 0)
            break;
    }
    ::close(fd);
    return parse(text);
}

void MountTable::add(QString point) {
    point = QDir::cleanPath(point);
    if (known_.contains(point))
        return;
    known_.insert(point);
    lengths_.insert(point.size());
    points_.append(std::move(point));
}

QString MountTable::mountOf(const QString& path) const {
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith(u'/'))
        return QStringLiteral("/");
    // From the whole path up, each folder boundary whose length some mount
    // point has.
    for (qsizetype end = clean.size(); end > 1;) {
        if (lengths_.contains(end)) {
            const QString prefix = clean.first(end);
            if (known_.contains(prefix))
                return prefix;
        }
        end = clean.lastIndexOf(u'/', end - 1);
    }
    return QStringLiteral("/");
}

} // namespace vellaro
