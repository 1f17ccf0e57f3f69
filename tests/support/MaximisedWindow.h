#pragma once

#include "support/RunProgram.h"
#include "support/WaitUntil.h"
#include "support/XcbAtom.h"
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
    message.type = internAtom(client.connection(), "_NET_WM_STATE");
    message.data.data32[0] = 1; // add
    message.data.data32[1] = internAtom(client.connection(), "_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = internAtom(client.connection(), "_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 2;
    xcb_send_event(client.connection(), 0, client.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    client.sync();
    return waitUntil([&] { return isMaximised(window); });
}

} // namespace vellaro::test
