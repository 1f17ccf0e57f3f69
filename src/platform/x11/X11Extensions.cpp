#include "platform/x11/X11Extensions.h"

#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

// xkb.h names a field `explicit`, which C++ cannot read: its id is all we need.
extern "C" xcb_extension_t xcb_xkb_id;

namespace vellaro {

namespace {

// No xcb library speaks it: xcb looks an extension up by its name alone.
xcb_extension_t xwaylandId = {"XWAYLAND", 0};

// In the order of X11Extensions::Name.
std::array<xcb_extension_t*, X11Extensions::count> extensionIds() {
    return {&xcb_xfixes_id,      &xcb_input_id, &xcb_test_id,  &xcb_xkb_id,
            &xcb_screensaver_id, &xcb_res_id,   &xcb_randr_id, &xwaylandId};
}

bool usable(xcb_connection_t* connection) {
    return connection && !xcb_connection_has_error(connection);
}

} // namespace

void X11Extensions::ask(xcb_connection_t* connection) {
    if (!usable(connection))
        return;
    for (xcb_extension_t* id : extensionIds())
        xcb_prefetch_extension_data(connection, id);
}

X11Extensions::X11Extensions(xcb_connection_t* connection) {
    if (!usable(connection))
        return;
    ask(connection);
    const auto ids = extensionIds();
    for (std::size_t i = 0; i < count; ++i) {
        const xcb_query_extension_reply_t* reply = xcb_get_extension_data(connection, ids[i]);
        if (reply && reply->present)
            found_[i] = {true, reply->major_opcode, reply->first_event};
    }
}

} // namespace vellaro
