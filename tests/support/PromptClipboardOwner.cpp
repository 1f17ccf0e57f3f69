/*
 * Owns the CLIPBOARD selection from a thread with its own X connection and serves one target's
 * bytes. The constructor starts the thread, which opens the connection, makes an unmapped 1x1
 * input-only window, interns the atoms and claims the selection. Only after that does it release
 * the constructor through a promise, so owns() is settled when construction returns. run() then
 * loops: it drains events, answers requests whole or by INCR, feeds INCR chunks as requestors
 * delete properties, and sleeps in poll on the X socket and an eventfd. The destructor writes that
 * eventfd to end the loop, joins the thread, then closes it.
 */
#include "support/PromptClipboardOwner.h"

#include "platform/x11/X11Atom.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Reply.h"
#include "platform/x11/X11SelectionNotify.h"

#include <algorithm>
#include <cstdlib>
#include <future>
#include <poll.h>
#include <string_view>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace vellaro::test {

struct PromptClipboardOwner::Connection {
    xcb_connection_t* x = nullptr;
    std::uint32_t root = 0;
    std::uint32_t window = 0;
    std::uint32_t clipboard = 0, targets = 0, incr = 0, target = 0;
    // What one request may carry, less the request's own header.
    int largestChunk = 0;
};

namespace {

// One INCR transfer: where it goes, and how far it got.
struct Transfer {
    std::uint32_t requestor = 0;
    std::uint32_t property = 0;
    // Bytes of data_ already written into the requestor's property; it grows by at most
    // largestChunk per deletion until the final empty write.
    qint64 sent = 0;
};

} // namespace

PromptClipboardOwner::PromptClipboardOwner(const QByteArray& target, QByteArray data,
                                           bool announcesSize)
    : target_(target), data_(std::move(data)), announcesSize_(announcesSize),
      stopFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // The promise lets the constructor block until the thread has tried for the selection; every
    // path through the lambda sets it exactly once, failure included.
    std::promise<void> taken;
    std::future<void> tookIt = taken.get_future();
    thread_ = std::thread([this, taken = std::move(taken)]() mutable {
        const X11Connection x11 = X11Connection::open();
        Connection connection;
        connection.x = x11.get();
        connection.root = x11.root();
        // On a failed connection the thread ends at once and owns_ stays false.
        if (!x11.isValid()) {
            taken.set_value();
            return;
        }
        connection.window = xcb_generate_id(connection.x);
        xcb_create_window(connection.x, XCB_COPY_FROM_PARENT, connection.window, connection.root, 0,
                          0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                          nullptr);
        // The atoms come back in the order asked, which the four assignments below rely on; the
        // last is the atom named by the constructor's target bytes.
        const auto atoms =
            X11Atom::intern(connection.x, {"CLIPBOARD", "TARGETS", "INCR",
                                           std::string_view(target_.constData(), target_.size())});
        connection.clipboard = atoms[0];
        connection.targets = atoms[1];
        connection.incr = atoms[2];
        connection.target = atoms[3];
        // The server's request limit is in 4-byte units, and 64 bytes are kept for the request's
        // own header; e.g. a limit of 65535 units gives 262140 - 64 = 262076 bytes, under the 1
        // MiB cap.
        connection.largestChunk = int(std::min<std::uint64_t>(
            xcb_get_maximum_request_length(connection.x) * 4ull - 64, std::uint64_t(chunkBytes)));
        xcb_set_selection_owner(connection.x, connection.window, connection.clipboard,
                                XCB_CURRENT_TIME);
        // Reading the owner back confirms the claim took effect before owns_ is set.
        const auto owner = x11Reply(xcb_get_selection_owner_reply, connection.x,
                                    xcb_get_selection_owner(connection.x, connection.clipboard));
        // owns_ is written before set_value, so the constructor and owns() see the final answer.
        owns_ = owner && owner->owner == connection.window;
        taken.set_value();
        if (owns_)
            run(connection);
    });
    tookIt.wait();
}

PromptClipboardOwner::~PromptClipboardOwner() {
    (void)::eventfd_write(stopFd_, 1);
    thread_.join();
    ::close(stopFd_);
}

void PromptClipboardOwner::run(Connection& c) {
    std::vector<Transfer> transfers;
    // Always replaces the whole property; units counts elements of `format` bits, so bytes for
    // 8-bit data and atoms for 32-bit lists.
    const auto put = [&](std::uint32_t window, std::uint32_t property, std::uint32_t type,
                         std::uint8_t format, std::uint32_t units, const void* value) {
        xcb_change_property(c.x, XCB_PROP_MODE_REPLACE, window, property, type, format, units,
                            value);
    };
    const auto answer = [&](const xcb_selection_request_event_t& request) {
        // A requestor naming no property gets the value in a property named after the target, as
        // ICCCM asks of owners.
        const std::uint32_t property = request.property ? request.property : request.target;
        if (request.target == c.targets) {
            const std::uint32_t offered[] = {c.targets, c.target};
            put(request.requestor, property, XCB_ATOM_ATOM, 32, 2, offered);
        } else if (request.target != c.target) {
            X11SelectionNotify::send(c.x, request, XCB_ATOM_NONE);
            return;
        } else if (data_.size() <= c.largestChunk) {
            put(request.requestor, property, c.target, 8, std::uint32_t(data_.size()),
                data_.constData());
            bytesSent_ += data_.size();
        } else {
            // Each chunk follows the requestor's deleting the one before.
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            // Event masks are per client, so asking for PropertyNotify on the requestor's window
            // changes only what this connection receives.
            xcb_change_window_attributes(c.x, request.requestor, XCB_CW_EVENT_MASK, &mask);
            const std::uint32_t announced = announcesSize_ ? std::uint32_t(data_.size()) : 0;
            put(request.requestor, property, c.incr, 32, 1, &announced);
            transfers.push_back({request.requestor, property});
        }
        // One notify covers TARGETS, a whole value and the start of an INCR transfer; each is sent
        // after its property is written.
        X11SelectionNotify::send(c.x, request, property);
    };

    for (;;) {
        // Every queued event is handled before the single flush and the sleep, so the answers to
        // one batch go out together.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c.x)) {
            // The high bit marks events sent with SendEvent; masking it lets those match too.
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_REQUEST) {
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            } else if (type == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                // The requestor took the last value: the next chunk, or the
                // empty one that ends the transfer.
                const auto transfer =
                    std::find_if(transfers.begin(), transfers.end(), [&](auto& t) {
                        return notify->window == t.requestor && notify->atom == t.property;
                    });
                // Only deletions count; this owner's own writes raise PropertyNotify too, with the
                // new-value state, and are skipped.
                if (transfer != transfers.end() && notify->state == XCB_PROPERTY_DELETE) {
                    // The first deletion is of the INCR property itself. With 2.5 MiB of data and
                    // 1 MiB chunks, the deletions write 1, 1 and 0.5 MiB, then 0 bytes; that empty
                    // write ends the transfer and drops its entry.
                    const qint64 size =
                        std::min<qint64>(c.largestChunk, data_.size() - transfer->sent);
                    put(transfer->requestor, transfer->property, c.target, 8, std::uint32_t(size),
                        data_.constData() + transfer->sent);
                    transfer->sent += size;
                    bytesSent_ += size;
                    if (size == 0)
                        transfers.erase(transfer);
                }
            }
            std::free(event);
        }
        xcb_flush(c.x);
        // A broken connection ends the loop and the thread.
        if (xcb_connection_has_error(c.x))
            return;
        // Waiting without a timeout is ended either by X traffic or by the destructor's eventfd
        // write.
        pollfd waiting[2] = {{xcb_get_file_descriptor(c.x), POLLIN, 0}, {stopFd_, POLLIN, 0}};
        ::poll(waiting, 2, -1);
        if (waiting[1].revents & POLLIN)
            return;
    }
}

} // namespace vellaro::test
