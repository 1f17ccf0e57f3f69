#include "platform/x11/X11TextProperty.h"

#include "platform/x11/X11Atom.h"
#include "platform/x11/X11Connection.h"

#include <QHash>
#include <xcb/xcb.h>

namespace vellaro {

void X11TextProperty::set(std::uint32_t window, std::string_view name, const QByteArray& value) {
    xcb_connection_t* connection = X11Connection::qt().get();
    if (!connection)
        return;
    // Qt's connection lasts as long as the program: its atoms are asked once.
    static QHash<QByteArray, std::uint32_t> interned;
    const QByteArray key(name.data(), qsizetype(name.size()));
    if (!interned.contains(key) || !interned.contains("UTF8_STRING")) {
        const auto atoms = X11Atom::intern(connection, {name, "UTF8_STRING"});
        interned.insert(key, atoms[0]);
        interned.insert("UTF8_STRING", atoms[1]);
    }
    const std::uint32_t property = interned.value(key);
    const std::uint32_t utf8 = interned.value("UTF8_STRING");
    if (property == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, utf8, 8,
                        std::uint32_t(value.size()), value.constData());
    xcb_flush(connection);
}

} // namespace vellaro
