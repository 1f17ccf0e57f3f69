#include "app/X11Display.h"

#include "platform/x11/X11Connection.h"

namespace vellaro {

bool X11Display::neededButMissing() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QStringLiteral("xcb")))
        return false;
    // A screen the server does not have (":0.1") would make Qt abort.
    return !X11Connection::open().isValid();
}

} // namespace vellaro
