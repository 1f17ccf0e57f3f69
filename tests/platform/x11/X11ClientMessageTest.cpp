// The client messages our processes exchange: written whole, with nothing of
// ours past the event, and read only when they are what they claim.
#include "platform/x11/X11ClientMessage.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstring>

namespace vellaro {
namespace {

std::uint32_t wordAt(const std::array<char, 32>& bytes, std::size_t offset) {
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data() + offset, sizeof word);
    return word;
}

xcb_client_message_event_t eventOf(const std::array<char, 32>& bytes) {
    xcb_client_message_event_t event{};
    std::memcpy(&event, bytes.data(), sizeof event);
    return event;
}

const X11ClientMessage sample{0x200001, 300, {1, 0x400001, 0, 0xFFFFFFFFu, 5}};

TEST(X11ClientMessage, WritesTheWireLayoutOfAClientMessage) {
    const auto bytes = sample.encode();
    EXPECT_EQ(std::uint8_t(bytes[0]), XCB_CLIENT_MESSAGE);
    EXPECT_EQ(std::uint8_t(bytes[1]), 32); // format
    EXPECT_EQ(wordAt(bytes, 4), sample.window);
    EXPECT_EQ(wordAt(bytes, 8), sample.type);
    for (std::size_t i = 0; i < sample.data.size(); ++i)
        EXPECT_EQ(wordAt(bytes, 12 + 4 * i), sample.data[i]) << "data word " << i;
}

TEST(X11ClientMessage, ReadsBackWhatItWrote) {
    EXPECT_EQ(X11ClientMessage::decode(eventOf(sample.encode())), sample);
    // As another client's SendEvent delivers it: the sent flag set.
    auto sent = eventOf(sample.encode());
    sent.response_type |= 0x80;
    EXPECT_EQ(X11ClientMessage::decode(sent), sample);
}

TEST(X11ClientMessage, RefusesOtherEventsAndFormats) {
    struct Case {
        const char* name;
        std::uint8_t responseType;
        std::uint8_t format;
    };
    for (const Case& c : {
             Case{"8-bit data", XCB_CLIENT_MESSAGE, 8},
             Case{"16-bit data", XCB_CLIENT_MESSAGE, 16},
             Case{"another event", XCB_PROPERTY_NOTIFY, 32},
         }) {
        SCOPED_TRACE(c.name);
        auto event = eventOf(sample.encode());
        event.response_type = c.responseType;
        event.format = c.format;
        EXPECT_FALSE(X11ClientMessage::decode(event));
    }
}

} // namespace
} // namespace vellaro
