/*
 * Walks a raw GetMonitors reply. The reply is a fixed header, then for each monitor a fixed info
 * block followed by nOutput output ids. Parsing stops at the first monitor whose block or outputs
 * would run past the received bytes.
 */
#include "platform/windows/RandrMonitorList.h"

#include <cstring>
#include <xcb/randr.h>

namespace vellaro {

std::vector<RandrMonitorList::Entry> RandrMonitorList::parse(const QByteArray& reply) {
    xcb_randr_get_monitors_reply_t head;
    if (std::size_t(reply.size()) < sizeof head)
        return {};
    std::memcpy(&head, reply.constData(), sizeof head);
    std::vector<Entry> monitors;
    std::size_t at = sizeof head;
    for (std::uint32_t i = 0; i < head.nMonitors; ++i) {
        xcb_randr_monitor_info_t info;
        if (std::size_t(reply.size()) - at < sizeof info)
            break;
        std::memcpy(&info, reply.constData() + at, sizeof info);
        // Each output id takes 4 bytes, so a monitor with 2 outputs advances 8 bytes past its info
        // block.
        const std::size_t outputs = std::size_t(info.nOutput) * sizeof(xcb_randr_output_t);
        if (std::size_t(reply.size()) - at - sizeof info < outputs)
            break;
        at += sizeof info + outputs;
        monitors.push_back(
            {info.name, info.primary != 0, QRect(info.x, info.y, info.width, info.height)});
    }
    return monitors;
}

} // namespace vellaro
