/*
 * Reports whether a compositing manager runs on Qt's X screen by asking the server who owns that
 * screen's _NET_WM_CM_S selection.
 */
#include "platform/windows/CompositingManager.h"

#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Reply.h"

#include <QByteArray>
#include <xcb/xcb.h>

namespace vellaro {

bool compositingManagerPresent() {
    const X11Connection qt = X11Connection::qt();
    xcb_connection_t* connection = qt.get();
    if (!connection)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(qt.screenNumber());
    const std::uint32_t atom = qt.atoms().existing(std::string_view(name.constData(), name.size()));
    // For screen 0 the name is _NET_WM_CM_S0; when that name has no atom yet, no program can own
    // the selection.
    if (atom == XCB_ATOM_NONE)
        return false;
    const auto owner = x11Reply(xcb_get_selection_owner_reply, connection,
                                xcb_get_selection_owner(connection, atom));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

} // namespace vellaro
