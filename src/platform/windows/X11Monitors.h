#pragma once

#include "platform/windows/Monitor.h"
#include "platform/windows/X11Atoms.h"

#include <QList>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace vellaro {

class X11Connection;

// Reads the monitors of one X screen: RandR 1.5 monitors in root pixels,
// primary first, each with its part of the current desktop's _NET_WORKAREA.
// A server without RandR 1.5 shows one monitor, the whole screen.
class X11Monitors {
public:
    // Reads on `connection`, which outlives this, below its root.
    X11Monitors(const X11Connection& connection, const X11Atoms& atoms);

    QList<Monitor> read();

    // The monitors from what the server said: RandR's list with each name
    // (primary first), else the root window's size; each with its part of
    // the current desktop's work area.
    struct Listed {
        QString name;
        bool primary = false;
        QRect frame;
    };
    static QList<Monitor> fromReplies(std::vector<Listed> listed, std::optional<QSize> root,
                                      const std::vector<std::uint32_t>& currentDesktop,
                                      const std::vector<std::uint32_t>& workAreas);

private:
    bool hasMonitorList();

    xcb_connection_t* connection_;
    std::uint32_t root_;
    const X11Atoms& atoms_;
    bool hasRandr_ = false;
    std::optional<bool> monitorList_; // asked once per connection
};

} // namespace vellaro
