#pragma once

#include <cstdint>
#include <optional>

struct xcb_connection_t;
struct xcb_res_query_client_ids_reply_t;

namespace vellaro {

class X11Connection;

// The process that made a window, as the server knows it (X-Resource) or
// as the window claims (_NET_WM_PID). Questions for many windows can go out
// in one batch before any answer is read.
class X11ClientPid {
public:
    // The X-Resource request's sequence; none when the server lacks X-Resource.
    using Question = std::optional<unsigned int>;

    // Uses the connection's own record of its atoms and extensions.
    explicit X11ClientPid(const X11Connection& connection);

    // Asks X-Resource for the local client's pid behind `window`, without waiting.
    Question ask(std::uint32_t window) const;
    // X-Resource's answer to `question`, 0 when it knows no local pid.
    std::uint32_t answer(const Question& question) const;
    // The X-Resource pid, else the window's _NET_WM_PID; 0 when neither says.
    std::uint32_t of(std::uint32_t window) const;

    // The local client's pid in an X-Resource QueryClientIds reply, 0 when none.
    static std::uint32_t fromResourceReply(const xcb_res_query_client_ids_reply_t* reply);

private:
    xcb_connection_t* connection_ = nullptr;
    bool withResource_ = false;
    std::uint32_t netWmPid_ = 0;
};

} // namespace vellaro
