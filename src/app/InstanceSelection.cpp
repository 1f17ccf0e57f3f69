/*
 * Keeps one running copy per X screen through a selection named after that screen. claimOrHandOver
 * opens a private connection through intern and takes the selection under a server grab; if
 * another window owns it, it sends that owner a client message carrying the wanted actions and
 * waits for a reply of the taken type. The owner later calls listen, whose readEvents drains the
 * connection, acknowledges each request before running its actions, and answers TARGETS and
 * TIMESTAMP conversions. The connection, its window and the atoms are shared by all methods and
 * live until the destructor disconnects.
 */
#include "app/InstanceSelection.h"

#include "app/HandOverMessage.h"
#include "app/Logging.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <memory>

namespace vellaro {

namespace {

// xcb allocates replies with malloc, so std::free releases them when the pointer goes out of
// scope; a failed request leaves the pointer null.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Blocks for the reply; only_if_exists is 0, so the server creates the atom if needed, and a
// failed request yields XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* connection, const QByteArray& name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.constData()), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Blocks for the reply and gives XCB_WINDOW_NONE both when nobody owns the selection and when the
// request failed.
xcb_window_t selectionOwner(xcb_connection_t* connection, xcb_atom_t selection) {
    Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                      nullptr),
        &std::free);
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

InstanceSelection::InstanceSelection(QObject* parent) : QObject(parent) {}

InstanceSelection::~InstanceSelection() {
    // Deleted before the disconnect closes the descriptor it watches.
    delete notifier_;
    // Closing the connection destroys the window and gives up the selection.
    if (connection_)
        xcb_disconnect(connection_);
}

QString InstanceSelection::selectionName(int screen) {
    // Screen 0 gives "_VELLARO_S0" and screen 1 "_VELLARO_S1", so copies on different screens of
    // one display claim different selections.
    return QStringLiteral("_VELLARO_S%1").arg(screen);
}

// Must succeed before serverTime or the claim can use connection_ and window_; on failure error_
// holds the reason and false is returned.
bool InstanceSelection::intern() {
    int screen = 0;
    const QByteArray name = display_.toLocal8Bit();
    // An empty display_ passes null, so xcb falls back to the DISPLAY variable; screen receives
    // the screen number taken from the display name.
    connection_ = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screen);
    if (xcb_connection_has_error(connection_) != 0) {
        error_ = QStringLiteral("cannot open the X display");
        // xcb_connect returns a connection in an error state rather than null, and that connection
        // still has to be disconnected.
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return false;
    }
    name_ = selectionName(screen);
    selection_ = internAtom(connection_, name_.toLatin1());
    requestType_ = internAtom(connection_, QByteArrayLiteral("_VELLARO_REQUEST"));
    takenType_ = internAtom(connection_, QByteArrayLiteral("_VELLARO_TAKEN"));
    targetsAtom_ = internAtom(connection_, QByteArrayLiteral("TARGETS"));
    timestampAtom_ = internAtom(connection_, QByteArrayLiteral("TIMESTAMP"));
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Walks the roots to the chosen screen; if the setup lists fewer screens, rem reaches 0 and
    // the check below fails.
    for (int i = 0; i < screen && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (selection_ == XCB_ATOM_NONE || requestType_ == XCB_ATOM_NONE || screens.rem == 0) {
        error_ = QStringLiteral("the X display has no screen %1").arg(screen);
        return false;
    }
    window_ = xcb_generate_id(connection_);
    // Override-redirect: never managed, never mapped; its property changes
    // give the server's time.
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screens.data->root, -1, -1, 1, 1,
                      0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    // Written in full here; serverTime later appends zero bytes to this same property.
    const QByteArray title = QByteArrayLiteral("vellaro-instance");
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, std::uint32_t(title.size()), title.constData());
    return true;
}

// Returns a server timestamp for claiming the selection, or XCB_CURRENT_TIME if the connection
// ends before the notify arrives.
std::uint32_t InstanceSelection::serverTime() {
    // Appending nothing to a property of our own window changes nothing but
    // brings a PropertyNotify stamped with the server's time.
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection_);
    // Nobody knows this window yet: nothing else arrives meanwhile.
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> held(event, &std::free);
        // The top bit of response_type marks events sent by other clients; masking it lets those
        // match as well. Every event, skipped or not, is freed by held.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (notify->window == window_)
                return notify->time;
        }
    }
    return XCB_CURRENT_TIME;
}

// Returns owner after taking the selection, handedOver once the owner confirms, noAnswer when the
// owner stays silent past timeout, and failed when the display cannot be used or three attempts
// all end with the owner gone or unreachable.
InstanceSelection::Outcome InstanceSelection::claimOrHandOver(const QString& display,
                                                              std::uint32_t actions,
                                                              std::chrono::milliseconds timeout) {
    display_ = display;
    if (!connection_ && !intern())
        return Outcome::failed;
    // Taken once, before the loop, so every attempt claims with the same time, and acquiredAt_
    // records that time.
    const std::uint32_t time = serverTime();
    // An owner may quit between our look and our message: look again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Held while we look and take, so two copies starting together
        // cannot both see the selection free.
        xcb_grab_server(connection_);
        xcb_window_t owner = selectionOwner(connection_, selection_);
        if (owner == XCB_WINDOW_NONE) {
            // Setting the owner has no reply, so the owner is read back to learn whether the claim
            // held.
            xcb_set_selection_owner(connection_, window_, selection_, time);
            owner = selectionOwner(connection_, selection_);
        }
        xcb_ungrab_server(connection_);
        xcb_flush(connection_);
        if (owner == window_) {
            acquiredAt_ = time;
            return Outcome::owner;
        }
        // The selection was free but is still unowned after the claim, so the attempt is repeated.
        if (owner == XCB_WINDOW_NONE)
            continue;

        // Its window's end tells us the owner quit while we wait.
        const std::uint32_t watch[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        // A checked request: an error here means the owner's window is already gone, and the loop
        // looks again.
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(connection_, xcb_change_window_attributes_checked(
                                               connection_, owner, XCB_CW_EVENT_MASK, watch)),
            &std::free);
        if (error)
            continue;
        // No event mask: the event goes to the client that made the window.
        const auto message = HandOverMessage::encode({actions, window_}, requestType_, owner);
        error.reset(xcb_request_check(connection_, xcb_send_event_checked(connection_, 0, owner,
                                                                          XCB_EVENT_MASK_NO_EVENT,
                                                                          message.data())));
        if (error)
            continue;
        // ownerGone restarts the loop, which may then find the selection free and take it.
        switch (waitForAnswer(owner, timeout)) {
        case Answer::taken:
            return Outcome::handedOver;
        case Answer::ownerGone:
            continue;
        case Answer::none:
            // For a 2500 ms timeout the text says 2.5 seconds, and the owner's window id is
            // printed in hex.
            error_ = QStringLiteral("Vellaro is running on this display but did not answer within "
                                    "%1 seconds; it may be stopped or stuck (its window is 0x%2)")
                         .arg(timeout.count() / 1000.0)
                         .arg(owner, 0, 16);
            return Outcome::noAnswer;
        }
    }
    // Reached after three attempts without a result.
    error_ = QStringLiteral("the running copy did not take the request");
    return Outcome::failed;
}

// Reads events until the taken message or the owner's DestroyNotify arrives; the deadline or a
// connection error ends the wait with none, and events of other kinds are dropped.
InstanceSelection::Answer InstanceSelection::waitForAnswer(std::uint32_t owner,
                                                           std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> held(event,
                                                                                  &std::free);
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE &&
                reinterpret_cast<const xcb_client_message_event_t*>(event)->type == takenType_)
                return Answer::taken;
            // This event arrives because claimOrHandOver set the structure mask on the owner's
            // window.
            if (type == XCB_DESTROY_NOTIFY &&
                reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == owner)
                return Answer::ownerGone;
        }
        if (xcb_connection_has_error(connection_) != 0 || deadline.hasExpired())
            return Answer::none;
        // Sleeps until data arrives or the remaining time passes, for at least 1 ms, so a nearly
        // spent deadline never becomes a zero timeout that makes poll return at once.
        pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
        ::poll(&readable, 1, int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

// The callback is replaced on every call, but the notifier is made only once and only with an open
// connection; without a connection the callback is kept and nothing is read.
void InstanceSelection::listen(std::function<void(std::uint32_t)> onRequest) {
    onRequest_ = std::move(onRequest);
    if (!connection_ || notifier_)
        return;
    // It has no parent: it is deleted either at quit or by the destructor, and both paths null or
    // delete the same pointer.
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, &InstanceSelection::readEvents);
    // The notifier needs the event loop's dispatcher, which ends with Qt;
    // the selection itself is held until this object goes.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        delete notifier_;
        notifier_ = nullptr;
    });
    // Requests that arrived while the program was starting are queued already.
    QTimer::singleShot(0, this, &InstanceSelection::readEvents);
}

// Drains every queued event in one pass, since the notifier fires once per readable moment, not
// once per event.
void InstanceSelection::readEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> held(event, &std::free);
        switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto request = HandOverMessage::decode(
                *reinterpret_cast<const xcb_client_message_event_t*>(event), requestType_);
            // Client messages that do not decode as a request of requestType_ are ignored.
            if (!request)
                break;
            // Said before the work, which may take a while: the launch waits.
            if (request->replyTo != XCB_WINDOW_NONE) {
                const auto taken = HandOverMessage::encode(*request, takenType_, request->replyTo);
                xcb_send_event(connection_, 0, request->replyTo, XCB_EVENT_MASK_NO_EVENT,
                               taken.data());
                xcb_flush(connection_);
            }
            // Empty until listen has stored a callback.
            if (onRequest_)
                onRequest_(request->actions);
            break;
        }
        case XCB_SELECTION_REQUEST:
            answerSelectionRequest(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
            break;
        case XCB_SELECTION_CLEAR:
            // Only logged: the selection is not reclaimed, so this copy keeps running but receives
            // no further hand-overs.
            qCWarning(appLog).noquote() << "Another program took the selection" << name_
                                        << "; later launches will not reach this copy";
            break;
        default:
            break;
        }
    }
    // A broken connection leaves the descriptor readable forever; disabling the notifier stops it
    // from firing in a loop.
    if (notifier_ && xcb_connection_has_error(connection_) != 0)
        notifier_->setEnabled(false);
}

// Follows the manager-selection conventions, and every request, served or refused, gets a
// SelectionNotify.
void InstanceSelection::answerSelectionRequest(const xcb_selection_request_event_t& request) {
    // A manager selection converts to its targets and the time it was taken;
    // anything else, or a request from before we took it, is refused.
    xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
    // If the selection was taken at time 5000, a request stamped 4000 is refused, while one
    // stamped 6000 or CurrentTime is served.
    const bool current = request.selection == selection_ &&
                         (request.time == XCB_CURRENT_TIME || request.time >= acquiredAt_);
    if (current && request.target == targetsAtom_) {
        const std::uint32_t targets[] = {targetsAtom_, timestampAtom_};
        // Format 32 with 2 items: the list of the only targets this selection converts to.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                            XCB_ATOM_ATOM, 32, 2, targets);
    } else if (current && request.target == timestampAtom_) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                            XCB_ATOM_INTEGER, 32, 1, &acquiredAt_);
    } else {
        property = XCB_ATOM_NONE;
    }
    // Zero-initialised so the unset fields go out as 0; a property of None tells the requestor the
    // conversion was refused.
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    // The empty event mask delivers the event to the client that created the requestor window.
    xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(connection_);
}

} // namespace vellaro
