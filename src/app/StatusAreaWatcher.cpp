/*
 * Tracks whether any client owns the tray manager selection of its screen. The constructor opens a
 * private connection, asks XFIXES to report owner changes of that selection on the root window,
 * records the current state and hooks the connection's descriptor to readEvents. readEvents drains
 * the events, queries the owner and emits changed only when presence differs from the value kept
 * in present_.
 */
#include "app/StatusAreaWatcher.h"

#include "app/Logging.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>

namespace vellaro {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

} // namespace

StatusAreaWatcher::StatusAreaWatcher(const QString& display, QObject* parent) : QObject(parent) {
    int screen = 0;
    const QByteArray name = display.toLocal8Bit();
    connection_ = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screen);
    // A failed connect leaves connection_ null and no notifier, so isPresent stays false and
    // changed is never emitted.
    if (xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screen && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
    // On this return the connection stays open until destruction, but no notifier exists, so
    // nothing is ever reported.
    if (screens.rem == 0 || !xfixes || !xfixes->present) {
        qCInfo(appLog) << "Cannot follow the status area: no XFIXES";
        return;
    }
    // XFIXES event codes are offsets from this base; readEvents adds the selection-notify offset
    // to it.
    xfixesEvent_ = xfixes->first_event;
    // XFIXES answers nothing until the client says which version it speaks.
    Reply<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(connection_, xcb_xfixes_query_version(connection_, 5, 0),
                                       nullptr),
        &std::free);
    // Screen 0 gives "_NET_SYSTEM_TRAY_S0".
    const QByteArray atomName =
        QByteArrayLiteral("_NET_SYSTEM_TRAY_S") + QByteArray::number(screen);
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, std::uint16_t(atomName.size()), atomName.constData()),
            nullptr),
        &std::free);
    if (!version || !atom)
        return;
    selection_ = atom->atom;
    xcb_xfixes_select_selection_input(connection_, screens.data->root, selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(connection_);
    // Read after the input selection, so an owner change between the two steps still arrives as an
    // event.
    present_ = ownerPresent();
    notifier_ =
        new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StatusAreaWatcher::readEvents);
}

StatusAreaWatcher::~StatusAreaWatcher() {
    delete notifier_;
    if (connection_)
        xcb_disconnect(connection_);
}

bool StatusAreaWatcher::ownerPresent() const {
    Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_),
                                      nullptr),
        &std::free);
    return reply && reply->owner != XCB_WINDOW_NONE;
}

void StatusAreaWatcher::readEvents() {
    bool selectionChanged = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // Several notifies in one batch lead to a single owner query after the loop.
        if ((event->response_type & 0x7f) == xfixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY)
            selectionChanged = true;
        std::free(event);
    }
    if (xcb_connection_has_error(connection_) != 0) {
        notifier_->setEnabled(false);
        return;
    }
    if (!selectionChanged)
        return;
    // The event tells who owned it when it was sent; ask for now.
    const bool present = ownerPresent();
    // A quick swap of owners can leave presence unchanged, and then nothing is emitted.
    if (present == present_)
        return;
    present_ = present;
    qCInfo(appLog) << (present ? "A status area appeared" : "The status area went away");
    Q_EMIT changed(present);
}

} // namespace vellaro
