/*
 * Finds the pid behind a window. It asks first the X-Resource extension's QueryClientIds, which
 * the server answers from the connecting process, then the window's own _NET_WM_PID property.
 * ask() sends the request and returns only its sequence number. answer() later turns that number
 * back into a cookie and reads the reply, so callers can send many questions before waiting on any
 * answer.
 */
#include "platform/windows/X11ClientPid.h"

#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Extensions.h"
#include "platform/x11/X11Properties.h"
#include "platform/x11/X11Reply.h"

#include <xcb/res.h>
#include <xcb/xcb.h>

namespace vellaro {

X11ClientPid::X11ClientPid(const X11Connection& connection) {
    if (!connection.isValid())
        return;
    connection_ = connection.get();
    withResource_ = connection.extensions().has(X11Extensions::Name::resource);
    // XCB_ATOM_NONE here makes of() skip the property fallback.
    netWmPid_ = connection.atoms().atom("_NET_WM_PID");
}

std::uint32_t X11ClientPid::fromResourceReply(const xcb_res_query_client_ids_reply_t* reply) {
    if (reply == nullptr)
        return 0;
    // The reply lists client-id values; the first with the local-pid mask and at least one 32-bit
    // value gives the pid.
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply); ids.rem;
         xcb_res_client_id_value_next(&ids)) {
        if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
            xcb_res_client_id_value_value_length(ids.data) >= 1)
            return *xcb_res_client_id_value_value(ids.data);
    }
    return 0;
}

X11ClientPid::Question X11ClientPid::ask(std::uint32_t window) const {
    if (!withResource_)
        return std::nullopt;
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    return xcb_res_query_client_ids(connection_, 1, &spec).sequence;
}

std::uint32_t X11ClientPid::answer(const Question& question) const {
    if (!question)
        return 0;
    return fromResourceReply(x11Reply(xcb_res_query_client_ids_reply, connection_,
                                      xcb_res_query_client_ids_cookie_t{*question})
                                 .get());
}

std::uint32_t X11ClientPid::of(std::uint32_t window) const {
    if (connection_ == nullptr || xcb_connection_has_error(connection_) != 0)
        return 0;
    // X-Resource is preferred; a zero answer, or a server without the extension, falls back to the
    // window's own claim.
    if (const std::uint32_t pid = answer(ask(window)); pid != 0)
        return pid;
    if (netWmPid_ == XCB_ATOM_NONE)
        return 0;
    const std::vector<std::uint32_t> pids = propertyCardinals(
        propertyReply(connection_, askProperty(connection_, window, netWmPid_, XCB_ATOM_CARDINAL)));
    return pids.empty() ? 0 : pids.front();
}

} // namespace vellaro
