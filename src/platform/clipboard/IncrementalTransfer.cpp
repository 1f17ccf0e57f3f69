/*
 * Gathers INCR chunks up to the limit; past it, it either keeps a cut prefix and completes, or
 * drops the data and only counts bytes until the empty end chunk.
 */
#include "platform/clipboard/IncrementalTransfer.h"

namespace vellaro {

IncrementalTransfer::State IncrementalTransfer::append(const QByteArray& chunk) {
    if (state_ == State::complete || state_ == State::tooLarge)
        return state_;
    if (chunk.isEmpty())
        return state_ = state_ == State::counting ? State::tooLarge : State::complete;
    seen_ += chunk.size();
    if (state_ == State::counting)
        return state_;
    if (data_.size() + chunk.size() <= limit_) {
        data_.append(chunk);
        return state_;
    }
    if (keepPrefix_) {
        // Limit 10, 6 bytes held, 8-byte chunk: 4 bytes appended.
        data_.append(chunk.left(limit_ - data_.size()));
        return state_ = State::complete;
    }
    data_.clear();
    data_.squeeze();
    return state_ = State::counting;
}

} // namespace vellaro
