// The monitors of a RandR reply and the work areas on any bytes: nothing is
// read past what arrived, every monitor read is one the reply holds, and
// there is always a monitor.
#include "FuzzCheck.h"
#include "platform/windows/RandrMonitorList.h"
#include "platform/windows/X11Monitors.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace vellaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte says how much of the rest is the reply; what follows it
    // is the current desktop and the work areas.
    if (size < 1)
        return 0;
    const std::size_t replySize = std::min<std::size_t>(size - 1, std::size_t(data[0]) * 8);
    // A buffer of exactly the reply's size, so reading past it is caught.
    const QByteArray reply(reinterpret_cast<const char*>(data + 1), qsizetype(replySize));
    const std::vector<RandrMonitorList::Entry> entries = RandrMonitorList::parse(reply);
    FUZZ_CHECK(entries.size() * 24 + (entries.empty() ? 0 : 32) <= replySize);

    std::vector<std::uint32_t> words((size - 1 - replySize) / 4);
    if (!words.empty())
        std::memcpy(words.data(), data + 1 + replySize, words.size() * 4);
    const std::vector<std::uint32_t> desktop(words.begin(),
                                             words.begin() + (words.empty() ? 0 : 1));
    const std::vector<std::uint32_t> areas(words.begin() + desktop.size(), words.end());

    std::vector<X11Monitors::Listed> listed;
    for (const RandrMonitorList::Entry& entry : entries)
        listed.push_back({QString::number(entry.nameAtom), entry.primary, entry.frame});
    const QList<Monitor> monitors =
        X11Monitors::fromReplies(listed, QSize(1920, 1080), desktop, areas);
    FUZZ_CHECK(!monitors.isEmpty());
    FUZZ_CHECK(entries.empty() || std::size_t(monitors.size()) == entries.size());
    return 0;
}
