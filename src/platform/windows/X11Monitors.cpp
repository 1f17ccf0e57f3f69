/*
 * Builds the monitor list for one X screen. read() first sends requests for the RandR monitors,
 * the root window's geometry, the current desktop and _NET_WORKAREA, and only then reads the
 * replies. It turns the raw monitor reply into named entries and hands them, with the root size
 * and the work-area cardinals, to the static fromReplies(), which needs no server and can be given
 * replies directly. hasMonitorList() keeps the RandR 1.5 answer per object, so the version is
 * asked at most once.
 */
#include "platform/windows/X11Monitors.h"

#include "platform/windows/RandrMonitorList.h"
#include "platform/windows/VisibleFrame.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Extensions.h"
#include "platform/x11/X11Properties.h"

#include <algorithm>
#include <vector>
#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace vellaro {

namespace {

// The work area of `desktop` from _NET_WORKAREA (x, y, width, height per
// desktop). X places and sizes in 16 bits: anything beyond is no work area.
std::optional<QRect> workArea(const std::vector<std::uint32_t>& areas, std::uint32_t desktop) {
    // Each desktop takes four cardinals, so desktop 2 starts at index 8 and needs at least 12
    // values, else there is no work area.
    const std::size_t at = std::size_t{desktop} * 4;
    if (areas.size() < at + 4)
        return std::nullopt;
    constexpr std::int64_t limit = 1 << 16;
    // x and y are read back as signed 32-bit, so a stored 0xFFFFFF00 gives -256 rather than about
    // four billion; width and height stay unsigned and are never negative here.
    const std::int64_t x = std::int32_t(areas[at]);
    const std::int64_t y = std::int32_t(areas[at + 1]);
    const std::int64_t width = areas[at + 2];
    const std::int64_t height = areas[at + 3];
    if (x < -limit || x > limit || y < -limit || y > limit || width > limit || height > limit)
        return std::nullopt;
    return QRect(int(x), int(y), int(width), int(height));
}

} // namespace

X11Monitors::X11Monitors(const X11Connection& connection, const X11Atoms& atoms)
    : connection_(connection.get()), root_(connection.root()), atoms_(atoms),
      hasRandr_(connection.extensions().has(X11Extensions::Name::randr)) {}

bool X11Monitors::hasMonitorList() {
    if (!monitorList_) {
        bool recent = false;
        if (hasRandr_) {
            // Monitor lists need version 1.5 or later of the extension. A failed query counts the
            // same as an old server.
            const auto version = x11Reply(xcb_randr_query_version_reply, connection_,
                                          xcb_randr_query_version(connection_, 1, 5));
            recent = version && (version->major_version > 1 ||
                                 (version->major_version == 1 && version->minor_version >= 5));
        }
        // Stored even when false, so a server without RandR 1.5 is not asked again.
        monitorList_ = recent;
    }
    return *monitorList_;
}

QList<Monitor> X11Monitors::read() {
    const bool withMonitorList = hasMonitorList();
    std::optional<xcb_randr_get_monitors_cookie_t> monitorsCookie;
    // The four requests go out before any reply is read, so together they cost one round trip.
    if (withMonitorList)
        monitorsCookie = xcb_randr_get_monitors(connection_, root_, 1);
    const auto rootCookie = xcb_get_geometry(connection_, root_);
    const auto desktopCookie =
        askProperty(connection_, root_, atoms_[X11Atoms::NetCurrentDesktop], XCB_ATOM_CARDINAL);
    const auto areaCookie =
        askProperty(connection_, root_, atoms_[X11Atoms::NetWorkarea], XCB_ATOM_CARDINAL);

    const auto listedReply =
        monitorsCookie ? x11Reply(xcb_randr_get_monitors_reply, connection_, *monitorsCookie)
                       : nullptr;
    const auto rootGeometry = x11Reply(xcb_get_geometry_reply, connection_, rootCookie);
    // An unset _NET_CURRENT_DESKTOP leaves this empty, which fromReplies() takes as desktop 0.
    const std::vector<std::uint32_t> desktop =
        propertyCardinals(propertyReply(connection_, desktopCookie));
    const std::vector<std::uint32_t> areas =
        propertyCardinals(propertyReply(connection_, areaCookie));

    std::vector<RandrMonitorList::Entry> entries;
    if (listedReply) {
        // A reply is 32 bytes and `length` words more.
        const std::size_t size = 32 + std::size_t(listedReply->length) * 4;
        entries = RandrMonitorList::parse(QByteArray::fromRawData(
            reinterpret_cast<const char*>(listedReply.get()), qsizetype(size)));
    }
    // Every name request goes out before the first name is read; a failed name reply gives an
    // empty name below.
    std::vector<xcb_get_atom_name_cookie_t> nameCookies;
    for (const RandrMonitorList::Entry& entry : entries)
        nameCookies.push_back(xcb_get_atom_name(connection_, entry.nameAtom));
    std::vector<Listed> listed;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto name = x11Reply(xcb_get_atom_name_reply, connection_, nameCookies[i]);
        const QString text = name ? QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                                        xcb_get_atom_name_name_length(name.get()))
                                  : QString();
        listed.push_back({text, entries[i].primary, entries[i].frame});
    }
    std::optional<QSize> root;
    if (rootGeometry)
        root = QSize(rootGeometry->width, rootGeometry->height);
    return fromReplies(std::move(listed), root, desktop, areas);
}

QList<Monitor> X11Monitors::fromReplies(std::vector<Listed> listed, std::optional<QSize> root,
                                        const std::vector<std::uint32_t>& currentDesktop,
                                        const std::vector<std::uint32_t>& workAreas) {
    const std::optional<QRect> area =
        workArea(workAreas, currentDesktop.empty() ? 0 : currentDesktop.front());
    // Primary monitors move to the front, and the server's order is kept within each group.
    std::stable_partition(listed.begin(), listed.end(),
                          [](const Listed& monitor) { return monitor.primary; });
    QList<Monitor> monitors;
    for (const Listed& monitor : listed)
        monitors.append({monitor.name, monitor.frame, visibleFrame(monitor.frame, area)});
    // Without RandR 1.5, or with an empty list, the whole root from (0,0) becomes one unnamed
    // monitor; with no root geometry either, the result is empty.
    if (monitors.isEmpty() && root) {
        const QRect screen(QPoint(0, 0), *root);
        monitors.append({QString(), screen, visibleFrame(screen, area)});
    }
    return monitors;
}

} // namespace vellaro
