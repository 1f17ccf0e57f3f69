#include "platform/windows/X11ClientPid.h"

#include "platform/windows/X11Properties.h"
#include "platform/x11/X11Atom.h"
#include "platform/x11/X11Reply.h"

#include <xcb/res.h>
#include <xcb/xcb.h>

namespace vellaro {

std::uint32_t X11ClientPid::fromResourceReply(const xcb_res_query_client_ids_reply_t* reply) {
    if (reply == nullptr)
        return 0;
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply); ids.rem;
         xcb_res_client_id_value_next(&ids)) {
        if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
            xcb_res_client_id_value_value_length(ids.data) >= 1)
            return *xcb_res_client_id_value_value(ids.data);
    }
    return 0;
}

std::uint32_t X11ClientPid::of(xcb_connection_t* connection, std::uint32_t window) {
    if (connection == nullptr || xcb_connection_has_error(connection) != 0)
        return 0;
    const xcb_query_extension_reply_t* resource = xcb_get_extension_data(connection, &xcb_res_id);
    if (resource != nullptr && resource->present != 0) {
        const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        const auto reply = x11Reply(xcb_res_query_client_ids_reply, connection,
                                    xcb_res_query_client_ids(connection, 1, &spec));
        if (const std::uint32_t pid = fromResourceReply(reply.get()); pid != 0)
            return pid;
    }
    const std::uint32_t netWmPid = X11Atom::intern(connection, "_NET_WM_PID", true);
    if (netWmPid == XCB_ATOM_NONE)
        return 0;
    const std::vector<std::uint32_t> pids = propertyCardinals(
        propertyReply(connection, askProperty(connection, window, netWmPid, XCB_ATOM_CARDINAL)));
    return pids.empty() ? 0 : pids.front();
}

} // namespace vellaro
