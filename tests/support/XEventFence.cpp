#include "support/XEventFence.h"

#include "platform/x11/X11Atom.h"
#include "platform/x11/X11Properties.h"
#include "platform/x11/X11SendEvent.h"
#include "support/WaitUntil.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vellaro::test {

namespace {

// Notes when the marker's client message passes through Qt's dispatch.
class MarkerWatch : public QAbstractNativeEventFilter {
public:
    MarkerWatch(std::uint32_t type, std::uint32_t serial) : type_(type), serial_(serial) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~MarkerWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    MarkerWatch(const MarkerWatch&) = delete;
    MarkerWatch& operator=(const MarkerWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->type != type_ || client->data.data32[0] != serial_)
            return false;
        seen = true;
        return true;
    }

    bool seen = false;

private:
    std::uint32_t type_;
    std::uint32_t serial_;
};

// Qt's client leader: a window of Qt's that lives as long as its connection,
// so the marker never meets a window closed by the very input it follows.
xcb_window_t clientLeader(xcb_connection_t* client, xcb_window_t qtWindow) {
    static xcb_window_t leader = 0;
    if (leader != 0)
        return leader;
    const std::uint32_t property = X11Atom::intern(client, "WM_CLIENT_LEADER");
    const std::vector<std::uint32_t> named = propertyCardinals(
        propertyReply(client, askProperty(client, qtWindow, property, XCB_ATOM_WINDOW)));
    leader = named.empty() ? 0 : named.front();
    return leader;
}

} // namespace

bool XEventFence::pass(xcb_connection_t* client, xcb_window_t qtWindow) {
    if (!QCoreApplication::instance() || !client || qtWindow == 0)
        return false;
    const xcb_window_t target = clientLeader(client, qtWindow);
    if (target == 0)
        return false;
    static std::uint32_t serial = 0;
    const std::uint32_t type = X11Atom::intern(client, "VELLARO_TEST_EVENT_FENCE");
    MarkerWatch watch(type, ++serial);

    xcb_client_message_event_t marker{};
    marker.response_type = XCB_CLIENT_MESSAGE;
    marker.format = 32;
    marker.window = target;
    marker.type = type;
    marker.data.data32[0] = serial;
    // An empty event mask: the message goes to the client that made the window.
    x11SendEvent(client, target, XCB_EVENT_MASK_NO_EVENT, marker);
    xcb_flush(client);
    if (!waitUntil([&] { return watch.seen; }))
        return false;
    // What the earlier events set off inside Qt (posted events, deferred calls).
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return true;
}

} // namespace vellaro::test
