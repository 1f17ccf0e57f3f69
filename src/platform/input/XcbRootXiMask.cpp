/*
 * Changes some bits of the XInput 2 event mask that a window selects for all master devices and
 * keeps the rest. currentMasterMask reads the selection back from the server. change then sets or
 * clears the bits in the mask's first word and sends the whole entry back.
 */
#include "platform/input/XcbRootXiMask.h"
#include "platform/x11/X11Reply.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace vellaro {

namespace {

std::optional<std::vector<std::uint32_t>> currentMasterMask(xcb_connection_t* connection,
                                                            xcb_window_t window) {
    const X11Reply<xcb_input_xi_get_selected_events_reply_t> reply(
        xcb_input_xi_get_selected_events_reply(
            connection, xcb_input_xi_get_selected_events(connection, window), nullptr));
    // No reply gives none, so change fails. A window with no entry for all master devices gives an
    // empty mask, which is treated as all zero.
    if (!reply)
        return std::nullopt;
    for (auto it = xcb_input_xi_get_selected_events_masks_iterator(reply.get()); it.rem;
         xcb_input_event_mask_next(&it)) {
        if (it.data->deviceid == XCB_INPUT_DEVICE_ALL_MASTER) {
            const std::uint32_t* words = xcb_input_event_mask_mask(it.data);
            return std::vector<std::uint32_t>(words, words + it.data->mask_len);
        }
    }
    return std::vector<std::uint32_t>{};
}

} // namespace

bool XcbRootXiMask::change(xcb_connection_t* connection, std::uint32_t root, std::uint32_t bits,
                           bool on) {
    std::optional<std::vector<std::uint32_t>> mask = currentMasterMask(connection, root);
    if (!mask)
        return false;
    // Only the first word is changed, so `bits` must lie among event types 0 to 31. An empty mask
    // gets one zero word first.
    if (mask->empty())
        mask->push_back(0);
    (*mask)[0] = on ? ((*mask)[0] | bits) : ((*mask)[0] & ~bits);
    // The entry for all master devices is replaced whole.
    std::vector<std::uint32_t> request(1 + mask->size());
    // The request body is the entry header, with device id and word count packed into one 32-bit
    // word, followed by the mask words.
    const xcb_input_event_mask_t header{XCB_INPUT_DEVICE_ALL_MASTER,
                                        static_cast<std::uint16_t>(mask->size())};
    static_assert(sizeof(header) == sizeof(std::uint32_t));
    std::memcpy(request.data(), &header, sizeof(header));
    std::ranges::copy(*mask, request.begin() + 1);
    // Sent unchecked and flushed at once, so true means only that the request went out.
    xcb_input_xi_select_events(connection, root, 1,
                               reinterpret_cast<const xcb_input_event_mask_t*>(request.data()));
    xcb_flush(connection);
    return true;
}

} // namespace vellaro
