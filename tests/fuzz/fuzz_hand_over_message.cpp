// The running copy's reading of a later launch's client message, on any 32
// bytes another X client could send: it never crashes, asks only for known
// actions, and what it reads comes out the same once written back.
#include "FuzzCheck.h"
#include "app/shell/HandOverMessage.h"
#include "app/shell/LaunchRequest.h"

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace vellaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::uint32_t requestType = 300;
    xcb_client_message_event_t event{};
    std::memcpy(&event, data, size < sizeof(event) ? size : sizeof(event));
    const auto received = X11ClientMessage::decode(event);
    if (!received)
        return 0;
    const auto message = HandOverMessage::decode(*received, requestType);
    if (!message)
        return 0;
    FUZZ_CHECK(message->actions != 0);
    FUZZ_CHECK((message->actions & ~LaunchRequest::allActions) == 0);
    const auto bytes = HandOverMessage::encode(*message, requestType, event.window).encode();
    xcb_client_message_event_t again{};
    std::memcpy(&again, bytes.data(), sizeof(again));
    const auto reread = X11ClientMessage::decode(again);
    FUZZ_CHECK(reread && reread->window == event.window);
    FUZZ_CHECK(HandOverMessage::decode(*reread, requestType) == message);
    FUZZ_CHECK(!HandOverMessage::decode(*reread, requestType + 1));
    return 0;
}
