#pragma once

#include <cstdint>

struct xcb_connection_t;
struct xcb_selection_request_event_t;

namespace vellaro {

// A selection owner's answer to a conversion request.
class X11SelectionNotify {
public:
    // Tells the requestor its conversion is in `property`, or refused when
    // `property` is XCB_ATOM_NONE. Not flushed.
    static void send(xcb_connection_t* connection, const xcb_selection_request_event_t& request,
                     std::uint32_t property);
};

} // namespace vellaro
