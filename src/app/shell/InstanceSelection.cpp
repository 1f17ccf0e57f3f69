/*
 * Makes the first launch on an X display own a manager selection and lets later launches pass
 * their requested actions to it. claimOrHandOver opens the selection once and interns the request
 * and answer atoms. It then either takes the free selection or sends a HandOverMessage to the
 * owner's window and waits for the taken reply. listen, on the owning copy, decodes incoming
 * requests, drops stale ones, acknowledges the rest to the sender's window and hands their action
 * bits to the callback.
 */
#include "app/shell/InstanceSelection.h"

#include "app/shell/HandOverMessage.h"
#include "app/shell/Logging.h"
#include "platform/windows/X11ClientPid.h"

namespace vellaro {

namespace {
// The selection name's prefix; X11ManagerSelection completes it per screen.
const QByteArray prefix = QByteArrayLiteral("_VELLARO_S");
} // namespace

InstanceSelection::InstanceSelection(QObject* parent) : QObject(parent) {
    // Losing the selection is only logged: this copy keeps running.
    connect(&selection_, &X11ManagerSelection::lost, this, [this] {
        qCWarning(appLog).noquote() << "Another program took the selection" << selection_.name()
                                    << "; later launches will not reach this copy";
    });
}

InstanceSelection::Outcome InstanceSelection::claimOrHandOver(const QString& display,
                                                              std::uint32_t actions,
                                                              std::chrono::milliseconds timeout) {
    if (!selection_.isOpen()) {
        if (!selection_.open(display, prefix, QByteArrayLiteral("vellaro-instance"))) {
            error_ = selection_.errorString();
            return Outcome::failed;
        }
        requestType_ = selection_.atom("_VELLARO_REQUEST");
        takenType_ = selection_.atom("_VELLARO_TAKEN");
        // Without the request atom no message could match, because decode refuses type 0.
        if (requestType_ == 0) {
            error_ = QStringLiteral("cannot intern the hand-over message's type");
            return Outcome::failed;
        }
    }
    // The same server timestamp is reused for every attempt below.
    const std::uint32_t time = selection_.serverTime();
    // An owner may quit between our look and our message: look again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Our own window back means we now own the selection. 0 makes the loop look again, and any
        // other window is the owner to hand over to.
        const std::uint32_t owner = selection_.takeIfFree(time);
        if (owner == selection_.window())
            return Outcome::owner;
        if (owner == 0)
            continue;
        // The deadline travels in the message so the owner can drop a request this launch stopped
        // waiting for. For example, a clock of 4,294,960,000 plus 10,000 ms wraps to 2,704, which
        // isStale compares with wrapping arithmetic.
        const auto deadline = HandOverMessage::clockNow() + std::uint32_t(timeout.count());
        const auto message =
            HandOverMessage::encode({actions, selection_.window(), deadline}, requestType_, owner);
        switch (selection_.sendAndWait(message, takenType_, timeout)) {
        case X11ManagerSelection::Answer::answered:
            return Outcome::handedOver;
        case X11ManagerSelection::Answer::ownerGone:
        case X11ManagerSelection::Answer::failed:
            // The owner went away or the send failed: look again, possibly taking the selection
            // this time.
            continue;
        case X11ManagerSelection::Answer::none: {
            // The process id is named only when it can be found. A 10000 ms timeout prints as "10
            // seconds", and the window id is printed in hex.
            const std::uint32_t pid = X11ClientPid(selection_.x11()).of(owner);
            error_ = QStringLiteral("Vellaro is running on this display but did not answer within "
                                    "%1 seconds; it may be stopped or stuck (%2its window is 0x%3)")
                         .arg(timeout.count() / 1000.0)
                         .arg(pid != 0 ? QStringLiteral("process %1, ").arg(pid) : QString())
                         .arg(owner, 0, 16);
            return Outcome::noAnswer;
        }
        }
    }
    // All three attempts ended without ownership or an answer.
    error_ = QStringLiteral("the running copy did not take the request");
    return Outcome::failed;
}

void InstanceSelection::listen(std::function<void(std::uint32_t)> onRequest) {
    // Runs on the owning copy for each client message the selection delivers; messages of other
    // types or with no known action are ignored.
    selection_.listen([this, onRequest = std::move(onRequest)](const X11ClientMessage& message) {
        const auto request = HandOverMessage::decode(message, requestType_);
        if (!request)
            return;
        // Its launch has told its caller it went unanswered: doing it now
        // would surprise them.
        if (request->isStale(HandOverMessage::clockNow())) {
            qCInfo(appLog) << "Dropped a request its launch gave up waiting for";
            return;
        }
        // Said before the work, which may take a while: the launch waits.
        if (request->replyTo != 0)
            selection_.send(HandOverMessage::encode(*request, takenType_, request->replyTo));
        // The callback gets only known action bits, since decode masked out the rest.
        if (onRequest)
            onRequest(request->actions);
    });
}

} // namespace vellaro
