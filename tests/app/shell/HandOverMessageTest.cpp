// Whether the running copy still acts on a later launch's request: not once
// the launch has given up waiting for the answer.
#include "app/shell/HandOverMessage.h"
#include "app/shell/LaunchRequest.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstring>

namespace vellaro {
namespace {

TEST(HandOverMessage, ARequestItsLaunchGaveUpOnIsStale) {
    struct Case {
        const char* name;
        std::uint32_t deadline;
        std::uint32_t now;
        bool stale;
    };
    const std::uint32_t wrapped = 300; // the clock passed 2^32 ms since
    // Deadline 0 means no deadline and never goes stale. The wrap cases compare times modulo 2^32:
    // deadline 300 read at 0xFFFFF000 lies 4096 + 300 = 4396 ms ahead, not behind. A reader 200 ms
    // before the deadline is already stale but one 10,000 ms before is not, so isStale keeps a
    // margin somewhere between those two.
    for (const Case& c : {
             Case{"from a launch without a deadline", 0, 123456789, false},
             Case{"well within", 1'000'000, 990'000, false},
             Case{"past it", 1'000'000, 1'000'001, true},
             Case{"long past it", 1'000'000, 9'000'000, true},
             Case{"too late for the answer to arrive", 1'000'000, 999'800, true},
             Case{"within, across the clock's wrap", wrapped, 0xFFFFF000u, false},
             Case{"past it, across the clock's wrap", 0xFFFFF000u, wrapped, true},
         }) {
        SCOPED_TRACE(c.name);
        HandOverMessage message{LaunchRequest::allActions, 0x400001, c.deadline};
        EXPECT_EQ(message.isStale(c.now), c.stale);
        // What the launch wrote is what the running copy reads off the wire.
        constexpr std::uint32_t type = 300;
        // The message is encoded for window 0x200001, then turned into raw bytes. Copying those
        // bytes into an xcb event checks that the layout matches the event xcb delivers.
        const auto bytes = HandOverMessage::encode(message, type, 0x200001).encode();
        xcb_client_message_event_t event{};
        std::memcpy(&event, bytes.data(), sizeof event);
        const auto received = X11ClientMessage::decode(event);
        ASSERT_TRUE(received);
        EXPECT_EQ(received->window, 0x200001u);
        // Stale messages must round-trip too, deadline included: staleness is judged by the
        // reader, not by decode.
        EXPECT_EQ(HandOverMessage::decode(*received, type), message);
    }
}

TEST(HandOverMessage, ReadsOnlyRequestsOfItsTypeAskingForAKnownAction) {
    constexpr std::uint32_t type = 300;
    const X11ClientMessage request =
        HandOverMessage::encode({LaunchRequest::allActions, 0x400001, 0}, type, 0x200001);
    struct Case {
        const char* name;
        X11ClientMessage message;
        std::uint32_t expectedType;
    };
    // Each variant changes one field of an otherwise valid request.
    X11ClientMessage otherType = request;
    otherType.type = type + 1;
    X11ClientMessage noAction = request;
    // Only bits outside allActions are left, so no known action is asked for.
    noAction.data[0] = ~LaunchRequest::allActions;
    X11ClientMessage noType = request;
    // Type 0, with 0 as the expected type too, still fails, so a type that was never interned
    // never matches.
    noType.type = 0;
    for (const Case& c : {
             Case{"another type", otherType, type},
             Case{"only unknown actions", noAction, type},
             Case{"no type interned", noType, 0},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(HandOverMessage::decode(c.message, c.expectedType));
    }
    // Unknown bits beside known ones are masked off rather than rejecting the whole request.
    X11ClientMessage extraBits = request;
    extraBits.data[0] |= ~LaunchRequest::allActions;
    EXPECT_EQ(HandOverMessage::decode(extraBits, type)->actions, LaunchRequest::allActions);
}

} // namespace
} // namespace vellaro
