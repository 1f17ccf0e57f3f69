// What x11SendEvent takes: an event, whose bytes go out zero-filled to 32,
// never a pointer to one, whose bytes would be our address.
#include "platform/x11/X11SendEvent.h"

#include <xcb/xcb.h>

#include <cstddef>

namespace vellaro {
namespace {

template <typename Event>
constexpr bool sendable = requires(xcb_connection_t* c, const Event& event) {
    x11SendEvent(c, 0u, 0u, event);
};

static_assert(sendable<xcb_selection_notify_event_t>);
static_assert(sendable<xcb_client_message_event_t>);
static_assert(!sendable<xcb_selection_notify_event_t*>);
static_assert(!sendable<const xcb_client_message_event_t*>);
static_assert(!sendable<std::nullptr_t>);

} // namespace
} // namespace vellaro
