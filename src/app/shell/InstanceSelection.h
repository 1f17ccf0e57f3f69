#pragma once

#include "platform/x11/X11ManagerSelection.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>

namespace vellaro {

// One copy of Vellaro per X display, kept by X itself: the running copy owns
// the manager selection _VELLARO_S<screen> (X11ManagerSelection). Every
// spelling of DISPLAY reaches the same server, and the server drops the
// selection when its owner dies, so nothing goes stale. A later launch sends
// its request to the owner's window as a client message (HandOverMessage)
// and waits, bounded, for the owner to say it took it: a stopped or stuck
// owner is reported.
class InstanceSelection : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        owner,      // this process now runs as the one copy
        handedOver, // the copy already running took the request
        noAnswer,   // a copy holds the display but did not take the request
        failed,     // no X display to hold a selection on
    };

    // How long a launch waits for the running copy to take its request.
    static constexpr std::chrono::milliseconds answerTimeout{10000};

    explicit InstanceSelection(QObject* parent = nullptr);
    InstanceSelection(const InstanceSelection&) = delete;
    InstanceSelection& operator=(const InstanceSelection&) = delete;

    // Connects to `display` (DISPLAY when empty), then takes the selection,
    // or hands `actions` to the copy that holds it.
    Outcome claimOrHandOver(const QString& display, std::uint32_t actions,
                            std::chrono::milliseconds timeout = answerTimeout);
    // Why the last claim failed or went unanswered.
    QString errorString() const { return error_; }

    // Once the event loop runs: calls `onRequest` with the actions of each
    // later launch.
    void listen(std::function<void(std::uint32_t actions)> onRequest);

private:
    X11ManagerSelection selection_;
    std::uint32_t requestType_ = 0;
    std::uint32_t takenType_ = 0;
    QString error_;
};

} // namespace vellaro
