#pragma once

#include "StandardDialPoints.h"
#include "support/RunProgram.h"

#include <QByteArray>
#include <QString>
#include <QThread>
#include <functional>

namespace vellaro::test {

// Opens a section's fan as a person does with the hot key (the session's
// Ctrl+Alt+Space) held: pressed with the pointer at the dial's centre, moved
// over the wedge, held past the gesture hold and let go there. `shown` waits
// until the program's log says the dial showed, `logged` for a line of it;
// false when either never comes.
inline bool openFanWithHeldHotKey(const StandardDialPoints& dial, std::int64_t section,
                                  const std::function<bool()>& shown,
                                  const std::function<bool(const QByteArray&)>& logged) {
    const auto pointAt = [](QPoint point) {
        xdotool({"mousemove", QString::number(point.x()), QString::number(point.y())});
    };
    pointAt(dial.centre());
    xdotool({"keydown", "ctrl+alt+space"});
    if (!shown())
        return false;
    pointAt(dial.wedge(section));
    QThread::msleep(400); // a held trigger, longer than the gesture hold
    xdotool({"keyup", "space", "alt", "ctrl"});
    return logged(
        QStringLiteral("dial trigger released -> fan of section %1 open").arg(section).toUtf8());
}

} // namespace vellaro::test
