#pragma once

#include <QByteArray>

namespace vellaro {

// The chunks of one INCR transfer put together, never more than a limit:
// past it the rest is only counted (its bytes dropped) and the transfer ends
// too large, with its size; or, when a prefix is all that is wanted, it is
// complete with the first `limit` bytes. Pure.
class IncrementalTransfer {
public:
    enum class State { receiving, counting, complete, tooLarge };

    IncrementalTransfer(qint64 limit, bool keepPrefix) : limit_(limit), keepPrefix_(keepPrefix) {}

    // An empty chunk ends the transfer.
    State append(const QByteArray& chunk);

    State state() const { return state_; }
    const QByteArray& data() const { return data_; }
    // What the owner sent so far, for the log.
    qint64 bytesSeen() const { return seen_; }

private:
    qint64 limit_;
    bool keepPrefix_;
    State state_ = State::receiving;
    QByteArray data_;
    qint64 seen_ = 0;
};

} // namespace vellaro
