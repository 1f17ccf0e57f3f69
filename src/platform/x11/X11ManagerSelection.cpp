/*
 * Claims an X manager selection for one screen on a connection of its own and then serves it. open
 * connects, interns the selection and helper atoms, and creates a hidden window that carries a
 * title and the process id. Callers read a server time with serverTime and pass it to takeIfFree,
 * which claims the selection only while nobody holds it and broadcasts a MANAGER message when it
 * does. sendAndWait and send exchange client messages before the event loop runs. listen later has
 * readEvents dispatch client messages to the callback, answer conversion requests and report loss,
 * with owned_ and acquiredAt_ linking the take to those answers.
 */
#include "platform/x11/X11ManagerSelection.h"

#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Reply.h"
#include "platform/x11/X11SelectionNotify.h"
#include "platform/x11/X11SendEvent.h"
#include "platform/x11/X11ServerTime.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <poll.h>
#include <xcb/xcb.h>

namespace vellaro {

namespace {

// A failed query also yields XCB_WINDOW_NONE, the same as an unowned selection, because x11Reply
// discards the error.
xcb_window_t selectionOwner(xcb_connection_t* connection, xcb_atom_t selection) {
    const auto reply = x11Reply(xcb_get_selection_owner_reply, connection,
                                xcb_get_selection_owner(connection, selection));
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

X11ManagerSelection::X11ManagerSelection(QObject* parent) : QObject(parent) {}

X11ManagerSelection::~X11ManagerSelection() {
    // Deleting the notifier in the body removes it before the connection_ member, destroyed after
    // the body, closes the socket it watches; after aboutToQuit it is already null and the delete
    // does nothing.
    delete notifier_;
    // Closing the connection destroys the window and gives up the selection.
}

bool X11ManagerSelection::open(const QString& display, const QByteArray& prefix,
                               const QByteArray& title) {
    connection_ = X11Connection::open(display.toLocal8Bit());
    xcb_connection_t* c = connection_.get();
    if (!c || xcb_connection_has_error(c) != 0) {
        error_ = QStringLiteral("cannot open the X display");
        // With connection_ reset and window_ still 0, isOpen stays false.
        connection_ = {};
        return false;
    }
    const int screen = connection_.screenNumber();
    // A prefix of "XY_S" on screen 1 gives the selection name "XY_S1".
    name_ = QString::fromLatin1(prefix) + QString::number(screen);
    const QByteArray name = name_.toLatin1();
    // All five names are interned in one batch, and the results come back in this order; atoms[4]
    // is needed only for the pid below.
    const auto atoms =
        connection_.atoms().atoms({std::string_view(name.constData(), name.size()), "MANAGER",
                                   "TARGETS", "TIMESTAMP", "_NET_WM_PID"});
    selection_ = atoms[0];
    managerAtom_ = atoms[1];
    targetsAtom_ = atoms[2];
    timestampAtom_ = atoms[3];
    // On this path the connection stays open, but window_ is still 0, so the object counts as not
    // open.
    if (selection_ == XCB_ATOM_NONE || !connection_.isValid()) {
        error_ = QStringLiteral("the X display has no screen %1").arg(screen);
        return false;
    }
    window_ = xcb_generate_id(c);
    // Override-redirect: never managed, never mapped; its property changes
    // give the server's time.
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    // Input-only and 1x1 at -1,-1 under the root, so it has no visual and nothing shows even if
    // mapped.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, connection_.root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    // The title is 8-bit STRING data; serverTime later appends to this same property.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::uint32_t(title.size()), title.constData());
    // Where X-Resource is missing, a later launch still names this process.
    const std::uint32_t pid = std::uint32_t(QCoreApplication::applicationPid());
    // One 32-bit CARDINAL value holding this process's id.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, atoms[4], XCB_ATOM_CARDINAL, 32, 1,
                        &pid);
    return true;
}

std::uint32_t X11ManagerSelection::atom(std::string_view name) const {
    return connection_.atoms().atom(name);
}

std::uint32_t X11ManagerSelection::serverTime() {
    xcb_connection_t* c = connection_.get();
    // Appending nothing to a property of our own window changes nothing but
    // brings a PropertyNotify stamped with the server's time.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    // Without the flush the change may sit in the output buffer while xcb_wait_for_event blocks
    // forever.
    xcb_flush(c);
    // Nobody knows this window yet: nothing else arrives meanwhile.
    while (X11Reply<xcb_generic_event_t> event{xcb_wait_for_event(c)}) {
        // Masking with 0x7f clears the sent-event flag, so events that arrived through SendEvent
        // match too.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (notify->window == window_)
                return notify->time;
        }
    }
    // XCB_CURRENT_TIME, which is 0, is returned only when the connection failed before the notify
    // arrived.
    return XCB_CURRENT_TIME;
}

std::uint32_t X11ManagerSelection::takeIfFree(std::uint32_t time) {
    xcb_connection_t* c = connection_.get();
    // The grab holds off other clients between the query and the set; each selectionOwner round
    // trip also flushes the requests before it.
    xcb_grab_server(c);
    xcb_window_t owner = selectionOwner(c, selection_);
    if (owner == XCB_WINDOW_NONE) {
        xcb_set_selection_owner(c, window_, selection_, time);
        // SetSelectionOwner is silently ignored when `time` is earlier than the selection's last
        // change or later than the server's clock, so only a second query shows whether the take
        // worked.
        owner = selectionOwner(c, selection_);
    }
    xcb_ungrab_server(c);
    xcb_flush(c);
    // owned_ keeps a repeated successful call from announcing again or moving acquiredAt_.
    if (owner == window_ && !owned_) {
        owned_ = true;
        acquiredAt_ = time;
        announce(time);
    }
    return owner;
}

// ICCCM manager announcement: a MANAGER client message to the root for StructureNotify listeners,
// carrying the time, the selection atom and the owner window; data32[3] and data32[4] stay zero
// from the value-initialisation.
void X11ManagerSelection::announce(std::uint32_t time) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = connection_.root();
    event.type = managerAtom_;
    event.data.data32[0] = time;
    event.data.data32[1] = selection_;
    event.data.data32[2] = window_;
    x11SendEvent(connection_.get(), connection_.root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY, event);
    xcb_flush(connection_.get());
}

X11ManagerSelection::Answer X11ManagerSelection::sendAndWait(const X11ClientMessage& message,
                                                             std::uint32_t answerType,
                                                             std::chrono::milliseconds timeout) {
    xcb_connection_t* c = connection_.get();
    const std::uint32_t owner = message.window;
    // Its window's end tells us the owner quit while we wait.
    const std::uint32_t watch[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    // This is a checked round trip, so a window that is already gone gives BadWindow here and the
    // call returns failed before anything is sent.
    if (x11Check(c, xcb_change_window_attributes_checked(c, owner, XCB_CW_EVENT_MASK, watch)))
        return Answer::failed;
    // No event mask: the event goes to the client that made the window.
    if (x11Check(c, x11SendEventChecked(c, owner, XCB_EVENT_MASK_NO_EVENT, message.encode())))
        return Answer::failed;
    // The deadline starts after both checked requests, so their round trips do not use up the
    // timeout.
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        // The queue is drained before each poll. Any event that is neither the answer nor the
        // owner's DestroyNotify is freed and dropped.
        while (X11Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE &&
                reinterpret_cast<const xcb_client_message_event_t*>(event.get())->type ==
                    answerType)
                return Answer::answered;
            if (type == XCB_DESTROY_NOTIFY &&
                reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get())->window == owner)
                return Answer::ownerGone;
        }
        // none covers both a timeout and a connection that broke while waiting.
        if (xcb_connection_has_error(c) != 0 || deadline.hasExpired())
            return Answer::none;
        // The wait is clamped to at least 1 ms, so poll never gets 0. Its result is ignored,
        // because the loop rechecks the queue and the deadline either way.
        pollfd readable{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&readable, 1, int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

void X11ManagerSelection::send(const X11ClientMessage& message) {
    // Unchecked: an error for a vanished window arrives later as an event and is dropped by
    // handle.
    x11SendEvent(connection_.get(), message.window, XCB_EVENT_MASK_NO_EVENT, message.encode());
    xcb_flush(connection_.get());
}

void X11ManagerSelection::listen(std::function<void(const X11ClientMessage&)> onMessage) {
    // The callback is replaced on every call, but only the first call on an open object creates
    // the notifier.
    onMessage_ = std::move(onMessage);
    if (!isOpen() || notifier_)
        return;
    notifier_ =
        new QSocketNotifier(xcb_get_file_descriptor(connection_.get()), QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, &X11ManagerSelection::readEvents);
    // The notifier needs the event loop's dispatcher, which ends with Qt;
    // the selection itself is held until this object goes.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        delete notifier_;
        notifier_ = nullptr;
    });
    // Events that arrived while the program was starting are queued already.
    QTimer::singleShot(0, this, &X11ManagerSelection::readEvents);
}

void X11ManagerSelection::readEvents() {
    xcb_connection_t* c = connection_.get();
    while (X11Reply<xcb_generic_event_t> event{xcb_poll_for_event(c)})
        handle(*event);
    // A closed socket stays readable, so the notifier is disabled to stop it from firing over and
    // over.
    if (notifier_ && xcb_connection_has_error(c) != 0)
        notifier_->setEnabled(false);
}

void X11ManagerSelection::handle(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        const auto message =
            X11ClientMessage::decode(reinterpret_cast<const xcb_client_message_event_t&>(event));
        // decode may reject the message, which is then skipped; messages arrive here before and
        // after the selection is lost alike.
        if (onMessage_ && message)
            onMessage_(*message);
        break;
    }
    case XCB_SELECTION_REQUEST:
        answer(reinterpret_cast<const xcb_selection_request_event_t&>(event));
        break;
    case XCB_SELECTION_CLEAR:
        // A clear for another selection is ignored, and owned_ makes lost fire only once per take.
        if (reinterpret_cast<const xcb_selection_clear_event_t&>(event).selection == selection_ &&
            owned_) {
            owned_ = false;
            Q_EMIT lost();
        }
        break;
    default:
        break;
    }
}

void X11ManagerSelection::answer(const xcb_selection_request_event_t& request) {
    xcb_connection_t* c = connection_.get();
    // A manager selection converts to its targets and the time it was taken;
    // anything else, or a request from before we took it, is refused.
    xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
    // Time comparisons wrap: with acquiredAt_ 0xFFFFFF00 and request.time 0x00000010, the
    // difference is 0x110, under half the range, so the request counts as current.
    const bool current =
        owned_ && request.selection == selection_ &&
        (request.time == XCB_CURRENT_TIME || x11TimeIsAtOrAfter(request.time, acquiredAt_));
    if (current && request.target == targetsAtom_) {
        const std::uint32_t targets[] = {targetsAtom_, timestampAtom_};
        // TARGETS converts to two ATOM values: TARGETS itself and TIMESTAMP.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM,
                            32, 2, targets);
    } else if (current && request.target == timestampAtom_) {
        // TIMESTAMP converts to one 32-bit INTEGER, the time passed to the successful takeIfFree.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_INTEGER,
                            32, 1, &acquiredAt_);
    } else {
        // A None property in the SelectionNotify tells the requestor the conversion was refused.
        property = XCB_ATOM_NONE;
    }
    X11SelectionNotify::send(c, request, property);
    // X11SelectionNotify::send does not flush, so the answer would otherwise wait for unrelated
    // traffic.
    xcb_flush(c);
}

} // namespace vellaro
