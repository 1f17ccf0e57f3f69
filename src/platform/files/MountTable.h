#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vellaro {

// The mount points of this process's mount table (/proc/self/mountinfo), and
// which of them holds a path, decided by the path's text alone: nothing here
// touches a mount, so a mount that stopped answering cannot hold the caller.
class MountTable {
public:
    // The table is written by the kernel, but its mount points are named by
    // whoever mounted them: read at most this much, keep at most this many,
    // and skip a mount point longer than a path may be.
    static constexpr qsizetype maximumBytes = 8 * 1024 * 1024;
    static constexpr qsizetype maximumMounts = 100'000;
    static constexpr qsizetype maximumPointBytes = 4096;

    MountTable() = default;

    // The mount points of a mountinfo table: the fifth field of each line,
    // its octal escapes (\040 for a space) decoded. Lines that do not have
    // one, or whose mount point is not absolute, are skipped.
    static MountTable parse(QByteArrayView mountinfo);
    // This process's table; empty when it cannot be read.
    static MountTable readOwn(const QString& file = QStringLiteral("/proc/self/mountinfo"));

    // The longest mount point that is `path` or a folder above it, compared
    // as text after folding "." and ".." away; "/" when none is listed.
    QString mountOf(const QString& path) const;
    const QStringList& mountPoints() const { return points_; }

private:
    void add(QString point);

    QStringList points_;
    QSet<QString> known_;
    // The lengths mount points have, so a look-up only tries those.
    QSet<qsizetype> lengths_;
};

} // namespace vellaro
