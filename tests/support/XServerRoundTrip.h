#pragma once

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>

namespace vellaro::test {

// A round trip on Qt's own X connection. Once it returns, the server has
// handled every request flushed before it, and the events those caused for
// Qt's windows are queued ahead of the reply: what is waited for next is
// already on its way, however loaded the machine is. False without X.
inline bool xServerRoundTrip() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return true;
}

} // namespace vellaro::test
