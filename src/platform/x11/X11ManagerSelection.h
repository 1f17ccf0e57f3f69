#pragma once

#include "platform/x11/X11ClientMessage.h"
#include "platform/x11/X11Connection.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>
#include <xcb/xcb.h>

class QSocketNotifier;

namespace vellaro {

// Owns a manager selection (<prefix><screen>) the ICCCM way: on a connection
// of its own, so the selection lasts until this object goes, whatever Qt
// does; taken at a server time with a small window, verified, announced to
// the root's clients with a MANAGER message; it converts to TARGETS and
// TIMESTAMP and refuses the rest; a SelectionClear means another client took
// it. Client messages to the window are passed on. Main thread.
class X11ManagerSelection : public QObject {
    Q_OBJECT
public:
    enum class Answer { answered, ownerGone, none, failed };

    explicit X11ManagerSelection(QObject* parent = nullptr);
    ~X11ManagerSelection() override;
    X11ManagerSelection(const X11ManagerSelection&) = delete;
    X11ManagerSelection& operator=(const X11ManagerSelection&) = delete;

    // Connects to `display` (DISPLAY when empty) and makes the window,
    // titled `title`. False, with errorString(), without display or screen.
    bool open(const QString& display, const QByteArray& prefix, const QByteArray& title);
    bool isOpen() const { return window_ != 0; }
    QString errorString() const { return error_; }

    QString name() const { return name_; }
    std::uint32_t window() const { return window_; }
    xcb_connection_t* connection() const { return connection_.get(); }
    const X11Connection& x11() const { return connection_; }
    std::uint32_t selection() const { return selection_; }
    // Atoms of this connection, for the messages its callers exchange;
    // interned once, later asks cost no round trip.
    std::uint32_t atom(std::string_view name) const;

    // The server's time now, read from a change to our own window.
    std::uint32_t serverTime();

    // Takes the selection at `time` unless another client holds it; the look
    // and the take run under a server grab, so two takers cannot both see it
    // free. Returns the owner afterwards: window() when taken, another
    // client's window, or 0 when the owner went meanwhile.
    std::uint32_t takeIfFree(std::uint32_t time);

    // Sends a client message to the window it is addressed to (the owner's)
    // and waits, bounded, for a client message of `answerType` back or for
    // the owner's window to go. Other events are dropped meanwhile.
    Answer sendAndWait(const X11ClientMessage& message, std::uint32_t answerType,
                       std::chrono::milliseconds timeout);
    // Sends a client message to the window it is addressed to, flushed.
    void send(const X11ClientMessage& message);

    // Once the event loop runs: answers the selection's requests, notices its
    // loss, and calls `onMessage` with each client message (format 32) to
    // the window.
    void listen(std::function<void(const X11ClientMessage&)> onMessage);

Q_SIGNALS:
    // Another client took the selection.
    void lost();

private:
    friend struct X11ManagerSelectionTestAccess;

    bool isOwner() const { return owned_; }

    void readEvents();
    void handle(const xcb_generic_event_t& event);
    void answer(const xcb_selection_request_event_t& request);
    void announce(std::uint32_t time);

    X11Connection connection_;
    QString name_;
    QString error_;
    std::uint32_t window_ = 0;
    std::uint32_t selection_ = 0;
    std::uint32_t managerAtom_ = 0;
    std::uint32_t targetsAtom_ = 0;
    std::uint32_t timestampAtom_ = 0;
    std::uint32_t acquiredAt_ = 0;
    bool owned_ = false;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void(const X11ClientMessage&)> onMessage_;
};

} // namespace vellaro
