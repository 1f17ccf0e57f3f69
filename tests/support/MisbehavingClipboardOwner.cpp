/*
 * Runs a second X client on a thread of its own. The constructor starts the thread and waits up to
 * 10 s until it owns CLIPBOARD or has given up. run() then serves selection requests according to
 * the chosen Behaviour. The destructor signals an eventfd that run()'s poll watches, then joins
 * the thread. The counters and owns_ are atomics because the test thread reads them while run()
 * writes them. The pending INCR transfer lives in Connection, which only the worker thread
 * touches.
 */
#include "support/MisbehavingClipboardOwner.h"

#include "platform/x11/X11Atom.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Reply.h"
#include "platform/x11/X11SelectionNotify.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace vellaro::test {

namespace {

constexpr int chunkSize = 1000;
// Delay before each chunk in dripsIncrements, counted from the requestor's deletion of the
// previous value.
constexpr int dripIntervalMs = 900;
// Length of the TARGETS list in offersHugeTargetList, UTF8_STRING entry included.
constexpr std::uint32_t hugeTargetCount = 1'000'000;

} // namespace

struct MisbehavingClipboardOwner::Connection {
    xcb_connection_t* x = nullptr;
    std::uint32_t root = 0;
    std::uint32_t window = 0;
    std::uint32_t clipboard = 0, targets = 0, utf8 = 0, incr = 0;
    // The INCR transfer under way: where it goes, and when its next chunk is due.
    std::uint32_t requestor = 0, property = 0;
    bool chunkAsked = false;
    int chunksSent = 0;
    // Forever means no chunk is pending; its remainingTime() is -1, which leaves the poll without
    // a timeout.
    QDeadlineTimer nextChunk{QDeadlineTimer::Forever};
};

// A perSecond below 1 is raised to 1, so the copy schedule never divides by zero.
MisbehavingClipboardOwner::MisbehavingClipboardOwner(Behaviour behaviour, int copies, int perSecond)
    : behaviour_(behaviour), copies_(copies), perSecond_(std::max(1, perSecond)),
      stopFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    thread_ = std::thread([this] {
        const X11Connection x11 = X11Connection::open();
        Connection connection;
        connection.x = x11.get();
        connection.root = x11.root();
        if (x11.isValid())
            run(connection);
        // Also set when the connection failed or run() returned without ownership, so the
        // constructor's wait ends early instead of running out its 10 s.
        ready_ = true;
    });
    const QDeadlineTimer deadline(10000);
    // Spins in 1 ms steps. owns() then tells whether ownership was reached before the deadline.
    while (!ready_ && !owns_ && !deadline.hasExpired())
        ::usleep(1000);
}

// Writing to the eventfd wakes the poll in run(), which then returns, so the join can finish.
MisbehavingClipboardOwner::~MisbehavingClipboardOwner() {
    (void)::eventfd_write(stopFd_, 1);
    thread_.join();
    ::close(stopFd_);
}

void MisbehavingClipboardOwner::run(Connection& c) {
    c.window = xcb_generate_id(c.x);
    xcb_create_window(c.x, XCB_COPY_FROM_PARENT, c.window, c.root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const auto atoms = X11Atom::intern(c.x, {"CLIPBOARD", "TARGETS", "UTF8_STRING", "INCR"});
    c.clipboard = atoms[0];
    c.targets = atoms[1];
    c.utf8 = atoms[2];
    c.incr = atoms[3];
    // xcb_set_selection_owner has no reply, so ownership is confirmed by reading the owner back.
    xcb_set_selection_owner(c.x, c.window, c.clipboard, XCB_CURRENT_TIME);
    const auto owner =
        x11Reply(xcb_get_selection_owner_reply, c.x, xcb_get_selection_owner(c.x, c.clipboard));
    owns_ = owner && owner->owner == c.window;
    if (!owns_)
        return;

    std::string text(MisbehavingClipboardOwner::text);
    // Only these two behaviours answer a UTF8_STRING request with the text at once.
    const bool answersText =
        behaviour_ == Behaviour::offersHugeTargetList || behaviour_ == Behaviour::floodsCopies;
    QElapsedTimer flooding;
    flooding.start();
    auto answer = [&](const xcb_selection_request_event_t& request, std::uint32_t property) {
        X11SelectionNotify::send(c.x, request, property);
    };
    auto sendChunk = [&](int size) {
        const std::string chunk(std::size_t(size), 'd');
        xcb_change_property(c.x, XCB_PROP_MODE_REPLACE, c.requestor, c.property, c.utf8, 8,
                            std::uint32_t(chunk.size()), chunk.data());
        xcb_flush(c.x);
    };

    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c.x)) {
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_REQUEST) {
                const auto request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
                ++requests_;
                // When a request names no property (None), the target serves as the property, as
                // ICCCM allows for older clients.
                const std::uint32_t property = request.property ? request.property : request.target;
                // neverAnswers answers no request at all. The other behaviours offer TARGETS and
                // UTF8_STRING, unless the list is replaced below.
                if (request.target == c.targets && behaviour_ != Behaviour::neverAnswers) {
                    std::vector<std::uint32_t> offered{c.targets, c.utf8};
                    if (behaviour_ == Behaviour::offersHugeTargetList) {
                        offered.assign(hugeTargetCount, 0);
                        offered[0] = c.utf8;
                        // Values far beyond any atom the server has made.
                        for (std::uint32_t i = 1; i < hugeTargetCount; ++i)
                            offered[i] = 0x1000000 + i;
                    }
                    // Atoms are 32-bit items, so the huge list puts 4,000,000 bytes into one
                    // property.
                    xcb_change_property(c.x, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                        XCB_ATOM_ATOM, 32, std::uint32_t(offered.size()),
                                        offered.data());
                    answer(request, property);
                } else if (request.target == c.utf8) {
                    ++textRequests_;
                    if (answersText) {
                        xcb_change_property(c.x, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                            c.utf8, 8, std::uint32_t(text.size()), text.data());
                        answer(request, property);
                    } else if (behaviour_ == Behaviour::diesMidTransfer ||
                               behaviour_ == Behaviour::dripsIncrements) {
                        c.requestor = request.requestor;
                        c.property = property;
                        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                        // INCR learns that the next chunk is wanted from the requestor deleting
                        // its property, so the owner must receive the requestor's property events.
                        xcb_change_window_attributes(c.x, c.requestor, XCB_CW_EVENT_MASK, &mask);
                        // No chunk goes out yet; the first is sent after the requestor deletes
                        // this INCR announcement.
                        const std::uint32_t announced = 1'000'000;
                        xcb_change_property(c.x, XCB_PROP_MODE_REPLACE, c.requestor, c.property,
                                            c.incr, 32, 1, &announced);
                        answer(request, property);
                    }
                }
            } else if (type == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                // The requestor took the last value: the next chunk is asked for.
                if (notify->window == c.requestor && notify->atom == c.property &&
                    notify->state == XCB_PROPERTY_DELETE) {
                    // In diesMidTransfer, deleting the announcement brings one chunk, and deleting
                    // that chunk ends run(), so the thread stops serving the selection partway
                    // through.
                    if (behaviour_ == Behaviour::diesMidTransfer && c.chunksSent > 0) {
                        std::free(event);
                        return; // gone, with the transfer half done
                    }
                    // dripsIncrements waits 0.9 s from this deletion; diesMidTransfer sends on the
                    // next pass of the loop.
                    c.chunkAsked = true;
                    c.nextChunk = QDeadlineTimer(
                        behaviour_ == Behaviour::dripsIncrements ? dripIntervalMs : 0);
                }
            }
            std::free(event);
        }
        xcb_flush(c.x);
        if (xcb_connection_has_error(c.x))
            return;
        // The next copy is due at its place in the steady rate.
        qint64 untilCopy = -1;
        if (behaviour_ == Behaviour::floodsCopies && copiesMade_ < copies_) {
            // Copy n, counted from 0, is due at n*1000/perSecond ms: with perSecond 4, copies fall
            // at 0, 250 and 500 ms.
            const qint64 due = qint64(copiesMade_) * 1000 / perSecond_;
            if (flooding.elapsed() >= due) {
                text = "copy " + std::to_string(copiesMade_ + 1);
                // Taking the selection again marks a new copy; text now holds its content for the
                // requests that follow.
                xcb_set_selection_owner(c.x, c.window, c.clipboard, XCB_CURRENT_TIME);
                xcb_flush(c.x);
                ++copiesMade_;
                // continue drains events before the next copy is checked, so a backlog of copies
                // is made one per loop pass.
                continue;
            }
            untilCopy = due - flooding.elapsed();
        }
        if (c.chunkAsked && c.nextChunk.hasExpired()) {
            c.chunkAsked = false;
            c.nextChunk = QDeadlineTimer(QDeadlineTimer::Forever);
            sendChunk(chunkSize);
            ++c.chunksSent;
        }
        pollfd waiting[2] = {{xcb_get_file_descriptor(c.x), POLLIN, 0}, {stopFd_, POLLIN, 0}};
        // The poll sleeps until the sooner of the chunk deadline and the next copy, with a
        // remaining time of 0 raised to 1 ms. If neither is due, it blocks until an X event or the
        // stop signal.
        qint64 due = c.nextChunk.remainingTime();
        if (untilCopy >= 0)
            due = due < 0 ? untilCopy : std::min(due, untilCopy);
        ::poll(waiting, 2, due < 0 ? -1 : int(std::max<qint64>(due, 1)));
        if (waiting[1].revents & POLLIN)
            return;
    }
}

} // namespace vellaro::test
