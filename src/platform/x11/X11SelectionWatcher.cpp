/*
 * Reports owner changes of one selection from XFixes events on a connection of its own. The
 * constructor connects, checks for XFixes, interns the name, and subscribes on the root to owner
 * changes, owner window destruction and owner client close. Each early return leaves notifier_
 * null, and isWatching depends on that alone. Once running, the notifier calls readEvents, which
 * turns each XFixes SelectionNotify into ownerChanged and reports a broken connection once through
 * connectionLost; currentOwner asks the server directly.
 */
#include "platform/x11/X11SelectionWatcher.h"

#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Extensions.h"
#include "platform/x11/X11Reply.h"

#include <QSocketNotifier>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace vellaro {

X11SelectionWatcher::X11SelectionWatcher(const QByteArray& name, Naming naming,
                                         const QString& display, QObject* parent)
    : QObject(parent), connection_(X11Connection::open(display.toLocal8Bit())) {
    if (!connection_.isValid())
        return;
    xcb_connection_t* c = connection_.get();
    const X11Extensions& extensions = connection_.extensions();
    if (!extensions.has(X11Extensions::Name::xfixes))
        return;
    // Name "XY_S" on screen 1 becomes "XY_S1".
    const QByteArray selection =
        naming == Naming::perScreen ? name + QByteArray::number(connection_.screenNumber()) : name;
    // XFixes answers nothing until the client says which version it speaks.
    const auto versionCookie = xcb_xfixes_query_version(c, 5, 0);
    selection_ =
        connection_.atoms().atom(std::string_view(selection.constData(), selection.size()));
    const auto version = x11Reply(xcb_xfixes_query_version_reply, c, versionCookie);
    if (!version || version->major_version < 1 || selection_ == XCB_ATOM_NONE) {
        // A reset selection_ makes currentOwner return None without a query.
        selection_ = XCB_ATOM_NONE;
        return;
    }
    // XFixes event codes are offsets from the extension's first event code, which the server
    // assigns.
    firstEvent_ = extensions.firstEvent(X11Extensions::Name::xfixes);
    xcb_xfixes_select_selection_input(c, connection_.root(), selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(c);
    notifier_ =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &X11SelectionWatcher::readEvents);
    // Replies above may have queued events the notifier will not report.
    QMetaObject::invokeMethod(this, &X11SelectionWatcher::readEvents, Qt::QueuedConnection);
}

X11SelectionWatcher::~X11SelectionWatcher() {
    notifier_.reset();
}

std::uint32_t X11SelectionWatcher::currentOwner() const {
    if (selection_ == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE;
    xcb_connection_t* c = connection_.get();
    const auto reply =
        x11Reply(xcb_get_selection_owner_reply, c, xcb_get_selection_owner(c, selection_));
    return reply ? reply->owner : std::uint32_t(XCB_WINDOW_NONE);
}

void X11SelectionWatcher::readEvents() {
    xcb_connection_t* c = connection_.get();
    while (X11Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
        // Only XFixes SelectionNotify events count, with the sent-event flag masked off; every
        // other event is freed and dropped.
        if ((event->response_type & 0x7f) == firstEvent_ + XCB_XFIXES_SELECTION_NOTIFY)
            Q_EMIT ownerChanged(
                reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event.get())->owner);
    }
    // Checking isEnabled makes connectionLost fire only once.
    if (xcb_connection_has_error(c) && notifier_ && notifier_->isEnabled()) {
        notifier_->setEnabled(false);
        Q_EMIT connectionLost();
    }
}

} // namespace vellaro
