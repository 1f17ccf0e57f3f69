#include "platform/windows/X11WindowAccessTrust.h"

#include "platform/windows/Logging.h"
#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Properties.h"
#include "platform/x11/X11Reply.h"

#include <QCoreApplication>
#include <algorithm>
#include <xcb/xcb.h>

namespace vellaro {

// The root and the EWMH atoms of the connection last asked on.
struct X11WindowAccessTrust::Atoms {
    xcb_connection_t* connection = nullptr;
    std::uint32_t root = 0;
    std::uint32_t supportingWmCheck = 0;
    std::uint32_t supported = 0;
    std::uint32_t clientList = 0;
};

namespace {

// The window named by the _NET_SUPPORTING_WM_CHECK property of `window`, or 0.
xcb_window_t supportingCheck(xcb_connection_t* connection, std::uint32_t property,
                             xcb_window_t window) {
    const std::vector<std::uint32_t> named = propertyCardinals(
        propertyReply(connection, askProperty(connection, window, property, XCB_ATOM_WINDOW)));
    return named.empty() ? xcb_window_t(XCB_WINDOW_NONE) : named.front();
}

} // namespace

X11WindowAccessTrust::X11WindowAccessTrust(Scheduler& scheduler) : scheduler_(scheduler) {}

X11WindowAccessTrust::X11WindowAccessTrust(Scheduler& scheduler, const X11Connection& connection)
    : scheduler_(scheduler), ownConnection_(&connection) {}

X11WindowAccessTrust::~X11WindowAccessTrust() {
    if (recheckTask_ != 0)
        scheduler_.cancel(recheckTask_);
}

bool X11WindowAccessTrust::isTrusted() {
    // While the watch stands and no change waits to be asked again, its last
    // answer holds: the dial asks on every opening, before it maps.
    if (watching_ && recheckTask_ == 0)
        return lastAnswer_;
    const bool trusted = answer();
    // Only Qt's connection has an event loop to watch on.
    if (!watching_ && !ownConnection_ && atoms_) {
        lastAnswer_ = trusted;
        watch();
    }
    watchSupportingWindow();
    return trusted;
}

// A window manager that dies leaves the root's property behind: only its
// check window's destruction tells.
void X11WindowAccessTrust::watchSupportingWindow() {
    if (!watching_ || supportingWindow_ == watchedSupportingWindow_)
        return;
    watchedSupportingWindow_ = supportingWindow_;
    if (supportingWindow_ == XCB_WINDOW_NONE)
        return;
    xcb_connection_t* connection = atoms_->connection;
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Checked, so a window already gone is an answer here, not an X error
    // in the log.
    x11Check(connection, xcb_change_window_attributes_checked(connection, supportingWindow_,
                                                              XCB_CW_EVENT_MASK, &mask));
}

void X11WindowAccessTrust::watch() {
    xcb_connection_t* connection = atoms_->connection;
    const xcb_window_t root = atoms_->root;
    // Qt selects its own events on the root: add ours to them, never replace them.
    const auto attributes = x11Reply(xcb_get_window_attributes_reply, connection,
                                     xcb_get_window_attributes(connection, root));
    if (!attributes)
        return;
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
    watching_ = true;
}

bool X11WindowAccessTrust::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !atoms_)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window != atoms_->root ||
            (notify->atom != atoms_->supportingWmCheck && notify->atom != atoms_->supported))
            return false;
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (notify->window == XCB_WINDOW_NONE || notify->window != watchedSupportingWindow_)
            return false;
        watchedSupportingWindow_ = XCB_WINDOW_NONE;
        break;
    }
    default:
        return false;
    }
    if (recheckTask_ != 0)
        scheduler_.cancel(recheckTask_);
    recheckTask_ = scheduler_.schedule(recheckDelay, [this] {
        recheckTask_ = 0;
        recheck();
    });
    return false; // Qt may want it too
}

void X11WindowAccessTrust::recheck() {
    const bool trusted = answer();
    watchSupportingWindow();
    if (trusted == lastAnswer_)
        return;
    lastAnswer_ = trusted;
    qCInfo(lcWindows) << (trusted ? "A window manager answers now: window access granted"
                                  : "The window manager went away: window access withdrawn");
    Q_EMIT changed();
}

bool X11WindowAccessTrust::answer() {
    const X11Connection qt = ownConnection_ ? X11Connection() : X11Connection::qt();
    const X11Connection& x11 = ownConnection_ ? *ownConnection_ : qt;
    if (!x11.isValid())
        return false;
    xcb_connection_t* connection = x11.get();
    if (!atoms_ || atoms_->connection != connection) {
        const auto atoms =
            x11.atoms().atoms({"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_CLIENT_LIST"});
        if (std::ranges::find(atoms, std::uint32_t(XCB_ATOM_NONE)) != atoms.end()) {
            qCWarning(lcWindows) << "Could not intern the EWMH atoms";
            return false;
        }
        atoms_ =
            std::make_unique<Atoms>(Atoms{connection, x11.root(), atoms[0], atoms[1], atoms[2]});
    }
    const xcb_window_t root = atoms_->root;

    // A window manager that exited may leave the root property behind; its
    // check window then no longer names itself.
    supportingWindow_ = XCB_WINDOW_NONE;
    const xcb_window_t check = supportingCheck(connection, atoms_->supportingWmCheck, root);
    if (check == XCB_WINDOW_NONE ||
        supportingCheck(connection, atoms_->supportingWmCheck, check) != check)
        return false;
    supportingWindow_ = check;

    const std::vector<std::uint32_t> supported = propertyCardinals(
        propertyReply(connection, askProperty(connection, root, atoms_->supported, XCB_ATOM_ATOM)));
    return std::ranges::find(supported, atoms_->clientList) != supported.end();
}

} // namespace vellaro
