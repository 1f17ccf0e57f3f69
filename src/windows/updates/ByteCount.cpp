/*
 * Formats a signed byte count with decimal units of 1000. Counts below 1000 show as whole bytes.
 * Larger ones step through KB to EB, rounding to each unit's decimals and moving up while the
 * rounded value still reaches 1000. Trailing zeros after the point are trimmed.
 */
#include "windows/updates/ByteCount.h"

#include <array>
#include <cmath>

namespace vellaro {

QString ByteCount::fileStyle(qint64 bytes) {
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    const QString sign = bytes < 0 ? QStringLiteral("-") : QString();
    // As a double, the magnitude of the most negative qint64 can be held, which no positive qint64
    // can.
    const double magnitude = std::abs(double(bytes));
    if (magnitude < 1000)
        return sign + QStringLiteral("%1 %2")
                          .arg(qint64(magnitude))
                          .arg(magnitude == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"));
    struct Unit {
        const char* name;
        int decimals;
    };
    static constexpr std::array<Unit, 6> units{
        {{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};
    // Example: 1,234,567 bytes is 1234.567 KB and rounds to 1235, which reaches 1000, so it
    // becomes 1.234567 MB and then "1.2 MB".
    double value = magnitude / 1000;
    std::size_t index = 0;
    for (;;) {
        const double scale = std::pow(10.0, units[index].decimals);
        const double rounded = std::round(value * scale) / scale;
        // 999,999 bytes read as "1 MB", not "1000 KB".
        if (rounded < 1000 || index + 1 == units.size()) {
            QString text = QString::number(rounded, 'f', units[index].decimals);
            // Only text with a point is trimmed: 2.50 gives 2.5 and 3.00 gives 3, while KB text
            // with no decimals is left whole.
            if (text.contains(QLatin1Char('.'))) {
                while (text.endsWith(QLatin1Char('0')))
                    text.chop(1);
                if (text.endsWith(QLatin1Char('.')))
                    text.chop(1);
            }
            return sign + text + QLatin1Char(' ') + QLatin1String(units[index].name);
        }
        value /= 1000;
        ++index;
    }
}

} // namespace vellaro
