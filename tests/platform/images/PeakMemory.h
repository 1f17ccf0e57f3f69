#pragma once

#include <QElapsedTimer>
#include <QFile>

#include <optional>

namespace vellaro::test {

// What some work cost: its wall time, and how far the process's peak
// resident memory rose above what it held when the work began.
struct Cost {
    double milliseconds = 0;
    qint64 peakGrowthBytes = 0;
};

inline qint64 statusKiB(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Nullopt when the kernel does not let the peak be reset to what is resident
// now (Linux 4.0 and later do), so that only this work's peak is read.
template <class Work>
std::optional<Cost> costOf(Work&& work) {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return std::nullopt;
    clear.close();
    const qint64 before = statusKiB("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    work();
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    const qint64 peak = statusKiB("VmHWM:");
    if (before < 0 || peak < 0)
        return std::nullopt;
    return Cost{milliseconds, (peak - before) * 1024};
}

} // namespace vellaro::test
