#pragma once

#include <QByteArray>
#include <QRect>
#include <cstdint>
#include <vector>

namespace vellaro {

// The monitors of a RandR 1.5 GetMonitors reply, read from its bytes with
// every length checked against what arrived (xcb's iterators trust the
// server's counts).
struct RandrMonitorList {
    struct Entry {
        std::uint32_t nameAtom = 0;
        bool primary = false;
        QRect frame;
    };

    // The monitors in the reply's order; those past the end of the bytes
    // are left out.
    static std::vector<Entry> parse(const QByteArray& reply);
};

} // namespace vellaro
