/*
 * Writes a UTF8_STRING property on a window through Qt's connection. The property name and
 * UTF8_STRING are interned together, and nothing is written when there is no connection or either
 * atom fails.
 */
#include "platform/x11/X11TextProperty.h"

#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Connection.h"

#include <xcb/xcb.h>

namespace vellaro {

void X11TextProperty::set(std::uint32_t window, std::string_view name, const QByteArray& value) {
    const X11Connection qt = X11Connection::qt();
    xcb_connection_t* connection = qt.get();
    if (!connection)
        return;
    const auto atoms = qt.atoms().atoms({name, "UTF8_STRING"});
    const std::uint32_t property = atoms[0];
    const std::uint32_t utf8 = atoms[1];
    if (property == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return;
    // Format 8, so the element count is the byte length of `value`.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, utf8, 8,
                        std::uint32_t(value.size()), value.constData());
    xcb_flush(connection);
}

} // namespace vellaro
