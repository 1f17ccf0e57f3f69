#include "app/shell/HandOverMessage.h"

#include "app/shell/LaunchRequest.h"

#include <QDateTime>

namespace vellaro {

X11ClientMessage HandOverMessage::encode(const HandOverMessage& message, std::uint32_t type,
                                         std::uint32_t window) {
    X11ClientMessage wire{window, type, {}};
    wire.data[0] = message.actions;
    wire.data[1] = message.replyTo;
    wire.data[3] = message.deadline;
    return wire;
}

std::optional<HandOverMessage> HandOverMessage::decode(const X11ClientMessage& message,
                                                       std::uint32_t type) {
    // Type 0 is no atom: nothing could be of it.
    if (type == 0 || message.type != type)
        return std::nullopt;
    const std::uint32_t actions = message.data[0] & LaunchRequest::allActions;
    if (actions == 0)
        return std::nullopt;
    return HandOverMessage{actions, message.data[1], message.data[3]};
}

std::uint32_t HandOverMessage::clockNow() {
    return std::uint32_t(QDateTime::currentMSecsSinceEpoch());
}

bool HandOverMessage::isStale(std::uint32_t now) const {
    // The answer's way back, and the two clocks' drift when the launch runs
    // on another computer showing on this display.
    constexpr std::int32_t margin = 500;
    // Wrapping differences: right while the two are within 24 days.
    return deadline != 0 && std::int32_t(now - deadline) > -margin;
}

} // namespace vellaro
