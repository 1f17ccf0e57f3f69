/*
 * Decides from the session type and WAYLAND_DISPLAY whether to show the X11-only notice;
 * ofThisSession feeds text from the process environment.
 */
#include "app/WaylandSessionNotice.h"

namespace vellaro {

QString WaylandSessionNotice::text(const QString& xdgSessionType, const QString& waylandDisplay) {
    // Either sign suffices: a type of "x11" with WAYLAND_DISPLAY set still yields the notice.
    if (xdgSessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) != 0 &&
        waylandDisplay.isEmpty())
        return QString();
    return QStringLiteral(
        "Wayland sessions are not supported: here the hot key, the mouse trigger and the dial "
        "over other programs' windows cannot work. Vellaro needs an X11 session; choose one "
        "(for example \"GNOME on Xorg\") on the login screen.");
}

QString WaylandSessionNotice::ofThisSession() {
    return text(qEnvironmentVariable("XDG_SESSION_TYPE"), qEnvironmentVariable("WAYLAND_DISPLAY"));
}

} // namespace vellaro
