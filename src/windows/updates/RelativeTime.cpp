/*
 * Turns the signed gap between two times into text in the largest whole unit it fills, with "ago"
 * for the past and "in" for the future.
 */
#include "windows/updates/RelativeTime.h"

#include <array>

namespace vellaro {

QString RelativeTime::shortText(const QDateTime& date, const QDateTime& now) {
    struct Unit {
        qint64 seconds;
        const char* singular;
        const char* plural;
    };
    // Ordered largest first, so the first unit no larger than the gap wins; months count as 30
    // days and years as 365.
    static constexpr std::array<Unit, 7> units{{{365 * 86400, "yr.", "yr."},
                                                {30 * 86400, "mo.", "mo."},
                                                {7 * 86400, "wk.", "wk."},
                                                {86400, "day", "days"},
                                                {3600, "hr.", "hr."},
                                                {60, "min.", "min."},
                                                {1, "sec.", "sec."}}};
    const qint64 delta = date.secsTo(now);
    const qint64 magnitude = delta < 0 ? -delta : delta;
    // A gap under one second, zero included, matches only seconds and gives "0 sec. ago".
    const Unit* unit = &units.back();
    for (const Unit& candidate : units) {
        if (magnitude >= candidate.seconds) {
            unit = &candidate;
            break;
        }
    }
    // Whole units, rounded down: 5400 s picks hours and gives 1, so "1 hr. ago".
    const qint64 count = magnitude / unit->seconds;
    const QString amount = QStringLiteral("%1 %2").arg(count).arg(
        QString::fromLatin1(count == 1 ? unit->singular : unit->plural));
    // A date after now gives a negative delta and reads "in …".
    return delta < 0 ? QStringLiteral("in ") + amount : amount + QStringLiteral(" ago");
}

} // namespace vellaro
