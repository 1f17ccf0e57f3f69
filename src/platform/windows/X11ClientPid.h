#pragma once

#include <cstdint>

struct xcb_connection_t;
struct xcb_res_query_client_ids_reply_t;

namespace vellaro {

// The process that made a window, for telling the person which one to end.
class X11ClientPid {
public:
    // The local client's pid that X-Resource knows, else the window's
    // _NET_WM_PID; 0 when neither says.
    static std::uint32_t of(xcb_connection_t* connection, std::uint32_t window);
    // The local client's pid in an X-Resource QueryClientIds reply, 0 when none.
    static std::uint32_t fromResourceReply(const xcb_res_query_client_ids_reply_t* reply);
};

} // namespace vellaro
