/*
 * Reads the window manager's root lists and the properties of client windows over one X
 * connection. The batch methods first send every request for every window, keeping the cookies in
 * per-window structs, and only then collect the replies in the same order, so results line up
 * index for index with the input windows. Raw replies become X11PropertyValue values, which the
 * static parseOwner() and parseClient() turn into strings and numbers without the server. The
 * X-Resource pid question from X11ClientPid goes out in the same batch as the properties.
 */
#include "platform/windows/X11WindowReader.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Properties.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <xcb/xcb.h>

namespace vellaro {

namespace {

// Single-value properties arrive as a list; an empty list, from an unset property or a window that
// is gone, gives 0.
std::uint32_t firstOrZero(const std::vector<std::uint32_t>& values) {
    return values.empty() ? 0 : values.front();
}

} // namespace

struct X11WindowReader::OwnerCookies {
    xcb_get_property_cookie_t gtk, kde, wmClass, pid;
};

X11WindowReader::X11WindowReader(const X11Connection& connection, const X11Atoms& atoms)
    : connection_(connection.get()), root_(connection.root()), atoms_(atoms),
      clientPid_(connection) {}

std::vector<std::uint32_t> X11WindowReader::windowList(std::uint32_t property) const {
    return propertyCardinals(
        propertyReply(connection_, askProperty(connection_, root_, property, XCB_ATOM_WINDOW)));
}

std::vector<std::uint32_t> X11WindowReader::clientList() const {
    return windowList(atoms_[X11Atoms::NetClientList]);
}

std::vector<std::uint32_t> X11WindowReader::stackingList() const {
    return windowList(atoms_[X11Atoms::NetClientListStacking]);
}

std::uint32_t X11WindowReader::activeWindow() const {
    return firstOrZero(windowList(atoms_[X11Atoms::NetActiveWindow]));
}

std::uint32_t X11WindowReader::listedActiveWindow() const {
    // Both requests go out before either reply is read. An active id that is not in the list, or
    // an unset property, gives 0.
    const auto activeCookie =
        askProperty(connection_, root_, atoms_[X11Atoms::NetActiveWindow], XCB_ATOM_WINDOW);
    const auto listCookie =
        askProperty(connection_, root_, atoms_[X11Atoms::NetClientList], XCB_ATOM_WINDOW);
    const std::uint32_t active =
        firstOrZero(propertyCardinals(propertyReply(connection_, activeCookie)));
    const std::vector<std::uint32_t> listed =
        propertyCardinals(propertyReply(connection_, listCookie));
    return std::find(listed.begin(), listed.end(), active) != listed.end() ? active : 0;
}

X11WindowReader::OwnerCookies X11WindowReader::askOwner(std::uint32_t window) const {
    const std::uint32_t utf8 = atoms_[X11Atoms::Utf8String];
    // Each property is asked with the type it is expected in: the two application ids as
    // UTF8_STRING, WM_CLASS as STRING and _NET_WM_PID as CARDINAL. Nothing is read here;
    // readOwner() collects the replies later.
    return {askProperty(connection_, window, atoms_[X11Atoms::GtkApplicationId], utf8),
            askProperty(connection_, window, atoms_[X11Atoms::KdeNetWmDesktopFile], utf8),
            askProperty(connection_, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING),
            askProperty(connection_, window, atoms_[X11Atoms::NetWmPid], XCB_ATOM_CARDINAL)};
}

X11WindowReader::OwnerValues X11WindowReader::readOwner(const OwnerCookies& cookies) const {
    const auto value = [this](xcb_get_property_cookie_t cookie) {
        return X11PropertyValue::of(propertyReply(connection_, cookie));
    };
    return {value(cookies.gtk), value(cookies.kde), value(cookies.wmClass), value(cookies.pid)};
}

X11WindowReader::OwnerProperties X11WindowReader::parseOwner(const OwnerValues& values) {
    OwnerProperties owner;
    owner.gtkApplicationId = QString::fromUtf8(values.gtk.bytes());
    owner.kdeDesktopFile = QString::fromUtf8(values.kde.bytes());
    // WM_CLASS is two NUL-terminated strings: instance, then class.
    const QList<QByteArray> parts = values.wmClass.bytes().split('\0');
    owner.wmInstance = parts.size() > 0 ? QString::fromLatin1(parts[0]) : QString();
    owner.wmClass = parts.size() > 1 ? QString::fromLatin1(parts[1]) : QString();
    owner.pid = firstOrZero(values.pid.cardinals());
    return owner;
}

X11WindowReader::ClientProperties X11WindowReader::parseClient(const ClientValues& values,
                                                               std::uint32_t utf8String) {
    ClientProperties client;
    client.owner = parseOwner(values.owner);
    // A non-empty _NET_WM_NAME wins. Otherwise WM_NAME is decoded by the type the server reported,
    // so a UTF8_STRING WM_NAME is not read as Latin-1.
    const QByteArray netName = values.netName.bytes();
    if (!netName.isEmpty())
        client.title = QString::fromUtf8(netName);
    else if (values.name.type == utf8String)
        client.title = QString::fromUtf8(values.name.bytes());
    else // STRING is Latin-1; COMPOUND_TEXT reads right for its ASCII part.
        client.title = QString::fromLatin1(values.name.bytes());
    client.types = values.types.cardinals();
    client.states = values.states.cardinals();
    client.wmState = firstOrZero(values.wmState.cardinals());
    // Taken before owner.pid may be replaced below, so the client's own claim survives next to the
    // server's answer.
    client.claimedPid = client.owner.pid;
    client.resourcePid = values.resourcePid;
    // WM_CLIENT_MACHINE is a host name; a NUL ends it.
    const QByteArray machine = values.clientMachine.bytes();
    // Bytes after the first NUL are dropped; without a NUL the whole value is kept.
    const qsizetype end = machine.indexOf('\0');
    client.clientMachine = end < 0 ? machine : machine.left(end);
    // The server's word first: the process that holds the connection.
    if (client.resourcePid != 0)
        client.owner.pid = client.resourcePid;
    return client;
}

std::vector<X11WindowReader::OwnerProperties>
X11WindowReader::ownerProperties(const std::vector<std::uint32_t>& windows) const {
    // Two passes: all requests for all windows, then all replies, so n windows cost one round trip
    // instead of n.
    std::vector<OwnerCookies> cookies;
    cookies.reserve(windows.size());
    for (std::uint32_t window : windows)
        cookies.push_back(askOwner(window));
    std::vector<OwnerProperties> owners;
    owners.reserve(windows.size());
    for (const OwnerCookies& cookie : cookies)
        owners.push_back(parseOwner(readOwner(cookie)));
    return owners;
}

std::vector<X11WindowReader::ClientProperties>
X11WindowReader::clientProperties(const std::vector<std::uint32_t>& windows) const {
    struct Cookies {
        OwnerCookies owner;
        xcb_get_property_cookie_t netName, name, types, states, wmState, clientMachine;
        X11ClientPid::Question clientPid;
    };
    // Asked for every window in the same batch, so a window without
    // _NET_WM_PID costs no second round trip.

    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    for (std::uint32_t window : windows) {
        // WM_NAME and WM_CLIENT_MACHINE are asked with any type, so parseClient() can choose the
        // decoding from the reported type. WM_STATE is asked with the WM_STATE atom as its type.
        Cookies asked{
            askOwner(window),
            askProperty(connection_, window, atoms_[X11Atoms::NetWmName],
                        atoms_[X11Atoms::Utf8String]),
            askProperty(connection_, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY),
            askProperty(connection_, window, atoms_[X11Atoms::NetWmWindowType], XCB_ATOM_ATOM),
            askProperty(connection_, window, atoms_[X11Atoms::NetWmState], XCB_ATOM_ATOM),
            askProperty(connection_, window, atoms_[X11Atoms::WmState], atoms_[X11Atoms::WmState]),
            askProperty(connection_, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_ANY),
            clientPid_.ask(window)};
        cookies.push_back(asked);
    }

    std::vector<ClientProperties> clients;
    clients.reserve(windows.size());
    const auto value = [this](xcb_get_property_cookie_t cookie) {
        return X11PropertyValue::of(propertyReply(connection_, cookie));
    };
    for (const Cookies& cookie : cookies) {
        ClientValues values{readOwner(cookie.owner),    value(cookie.netName),
                            value(cookie.name),         value(cookie.types),
                            value(cookie.states),       value(cookie.wmState),
                            value(cookie.clientMachine)};
        // resourcePid is no property value, so it is filled in after the aggregate is built and
        // before parsing, where it overrides _NET_WM_PID.
        values.resourcePid = clientPid_.answer(cookie.clientPid);
        clients.push_back(parseClient(values, atoms_[X11Atoms::Utf8String]));
    }
    return clients;
}

std::vector<std::optional<X11WindowReader::Placement>>
X11WindowReader::placements(const std::vector<std::uint32_t>& windows) const {
    struct Cookies {
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_geometry_cookie_t geometry;
        xcb_get_property_cookie_t extents, states;
    };
    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    for (std::uint32_t window : windows) {
        // Translating the window's (0,0) to the root gives the client's top-left in root pixels,
        // even when a frame parents it; the geometry reply supplies only the size.
        cookies.push_back(
            {xcb_translate_coordinates(connection_, window, root_, 0, 0),
             xcb_get_geometry(connection_, window),
             askProperty(connection_, window, atoms_[X11Atoms::NetFrameExtents], XCB_ATOM_CARDINAL),
             askProperty(connection_, window, atoms_[X11Atoms::NetWmState], XCB_ATOM_ATOM)});
    }
    std::vector<std::optional<Placement>> placements;
    placements.reserve(windows.size());
    for (const Cookies& cookie : cookies) {
        const auto origin = x11Reply(xcb_translate_coordinates_reply, connection_, cookie.origin);
        const auto geometry = x11Reply(xcb_get_geometry_reply, connection_, cookie.geometry);
        // Every reply is taken before the check below, so no reply of a window that is gone is
        // left unread.
        const std::vector<std::uint32_t> extents =
            propertyCardinals(propertyReply(connection_, cookie.extents));
        std::vector<std::uint32_t> states =
            propertyCardinals(propertyReply(connection_, cookie.states));
        // Either geometry reply failing marks the window as gone; nullopt keeps its place, so the
        // index still matches the input.
        if (!origin || !geometry) {
            placements.push_back(std::nullopt);
            continue;
        }
        Placement placement;
        placement.client = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        // EWMH lists _NET_FRAME_EXTENTS as left, right, top, bottom. Fewer than four values leave
        // the extents as default-constructed.
        if (extents.size() >= 4) {
            placement.extents = {static_cast<int>(extents[0]), static_cast<int>(extents[1]),
                                 static_cast<int>(extents[2]), static_cast<int>(extents[3])};
        }
        placement.states = std::move(states);
        placements.push_back(std::move(placement));
    }
    return placements;
}

bool X11WindowReader::acceptsDelete(std::uint32_t window) const {
    // An unset property or a window that is gone gives an empty list, and so false.
    const std::vector<std::uint32_t> protocols = propertyCardinals(
        propertyReply(connection_, askProperty(connection_, window, atoms_[X11Atoms::WmProtocols],
                                               XCB_ATOM_ATOM)));
    for (std::uint32_t protocol : protocols) {
        if (protocol == atoms_[X11Atoms::WmDeleteWindow])
            return true;
    }
    return false;
}

std::uint32_t X11WindowReader::wmState(std::uint32_t window) const {
    // WM_STATE's type is the WM_STATE atom itself; its first cardinal is the state field.
    return firstOrZero(propertyCardinals(
        propertyReply(connection_, askProperty(connection_, window, atoms_[X11Atoms::WmState],
                                               atoms_[X11Atoms::WmState]))));
}

} // namespace vellaro
