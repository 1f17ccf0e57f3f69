/*
 * Builds the notice that explains why the program cannot work in a Wayland session.
 * `ofThisSession` collects the inputs from the environment and the X server, and `text` turns them
 * into the notice. An empty result means there is nothing to say.
 */
#include "app/shell/WaylandSessionNotice.h"

#include "platform/windows/XWaylandServer.h"
#include "platform/x11/X11Connection.h"

namespace vellaro {

QString WaylandSessionNotice::text(const QString& xdgSessionType,
                                   std::optional<bool> serverIsXWayland) {
    // Example: XDG_SESSION_TYPE "wayland" with `serverIsXWayland` false gives an empty string,
    // because the server's answer wins.
    const bool wayland = serverIsXWayland.value_or(
        xdgSessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0);
    if (!wayland)
        return QString();
    return QStringLiteral(
        "Wayland sessions are not supported: here the hot key, the mouse trigger and the dial "
        "over other programs' windows cannot work. Vellaro needs an X11 session; choose one "
        "(for example \"GNOME on Xorg\") on the login screen.");
}

QString WaylandSessionNotice::ofThisSession() {
    const X11Connection display = X11Connection::open();
    std::optional<bool> xWayland;
    // If no display opens, `xWayland` stays empty and the session type decides.
    if (display.isValid())
        xWayland = XWaylandServer::isServerOf(display);
    return text(qEnvironmentVariable("XDG_SESSION_TYPE"), xWayland);
}

} // namespace vellaro
