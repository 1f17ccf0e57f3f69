#pragma once

#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11SendEvent.h"
#include "support/RunProgram.h"
#include "support/WaitUntil.h"
#include "support/XcbTestClient.h"

#include <QString>
#include <cstdint>
#include <xcb/xcb.h>

namespace vellaro::test {

// Whether the window manager lists `window` as maximised, by xprop.
inline bool isMaximised(std::uint32_t window) {
    return runProgram(QStringLiteral("xprop"),
                      {QStringLiteral("-id"), QStringLiteral("0x") + QString::number(window, 16),
                       QStringLiteral("_NET_WM_STATE")})
        .contains(QStringLiteral("MAXIMIZED"));
}

// Asks the window manager to maximise `window`, as a pager would; true once
// it did.
inline bool maximise(std::uint32_t window) {
    XcbTestClient client;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = client.x11().atoms().atom("_NET_WM_STATE");
    message.data.data32[0] = 1; // add
    message.data.data32[1] = client.x11().atoms().atom("_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = client.x11().atoms().atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 2;
    x11SendEvent(client.connection(), client.root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 message);
    client.sync();
    return waitUntil([&] { return isMaximised(window); });
}

} // namespace vellaro::test
