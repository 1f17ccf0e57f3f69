/*
 * Interns all window-manager atom names in one batch through the connection's atom table and
 * stores them by X11Atoms::Name index. Atom i is stored under enum value i, so the names array
 * must stay in the enum's order. The object is valid only with a live connection and every atom
 * non-zero.
 */
#include "platform/windows/X11Atoms.h"

#include "platform/x11/X11AtomTable.h"
#include "platform/x11/X11Connection.h"

#include <string_view>
#include <vector>
#include <xcb/xcb.h>

namespace vellaro {

namespace {
// One name per enum entry, in the same order; because the array's size is Count, a list longer
// than the enum does not compile.
constexpr std::array<const char*, X11Atoms::Count> names = {"_NET_CLIENT_LIST",
                                                            "_NET_CLIENT_LIST_STACKING",
                                                            "_NET_ACTIVE_WINDOW",
                                                            "_NET_CLOSE_WINDOW",
                                                            "_NET_WM_PID",
                                                            "_GTK_APPLICATION_ID",
                                                            "_KDE_NET_WM_DESKTOP_FILE",
                                                            "UTF8_STRING",
                                                            "WM_PROTOCOLS",
                                                            "WM_DELETE_WINDOW",
                                                            "WM_CHANGE_STATE",
                                                            "WM_STATE",
                                                            "_NET_WM_NAME",
                                                            "_NET_WM_WINDOW_TYPE",
                                                            "_NET_WM_WINDOW_TYPE_NORMAL",
                                                            "_NET_WM_WINDOW_TYPE_DIALOG",
                                                            "_NET_WM_STATE",
                                                            "_NET_WM_STATE_SKIP_TASKBAR",
                                                            "_NET_WM_STATE_MAXIMIZED_VERT",
                                                            "_NET_WM_STATE_MAXIMIZED_HORZ",
                                                            "_NET_WM_STATE_FULLSCREEN",
                                                            "_NET_FRAME_EXTENTS",
                                                            "_NET_MOVERESIZE_WINDOW",
                                                            "_NET_WORKAREA",
                                                            "_NET_CURRENT_DESKTOP"};
} // namespace

X11Atoms::X11Atoms(const X11Connection& connection) {
    // On a failed connection every atom stays 0 and isValid() stays false.
    if (!connection.isValid())
        return;
    const auto interned =
        connection.atoms().atoms(std::vector<std::string_view>(names.begin(), names.end()));
    valid_ = true;
    for (std::size_t i = 0; i < Count; ++i) {
        atoms_[i] = interned[i];
        // Every atom is stored even after one fails; valid_ only records whether all 25 came back
        // non-zero.
        valid_ = valid_ && interned[i] != XCB_ATOM_NONE;
    }
}

} // namespace vellaro
