/*
 * Defers moves of maximised or full-screen windows. releaseThenMove selects property and structure
 * events on the window, asks the window manager to drop those states and starts a releaseBound
 * timer. Each relevant event restarts a settleTime timer. When that timer fires, settled reads the
 * placement and moves the window once the states are gone and the frame has changed, or moves it
 * anyway when the bound fires. finish erases the entry, cancels both timers and, for a live
 * window, restores the event mask selected before.
 */
#include "platform/windows/X11DeferredMoves.h"

#include "platform/windows/Logging.h"
#include "platform/windows/X11Atoms.h"
#include "platform/windows/X11WindowCommands.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Reply.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <xcb/xcb.h>

namespace vellaro {

namespace {

// Property changes report _NET_WM_STATE and _NET_FRAME_EXTENTS; structure events report configure
// and destroy.
constexpr std::uint32_t watchedEvents =
    XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

bool contains(const std::vector<std::uint32_t>& atoms, std::uint32_t atom) {
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

} // namespace

X11DeferredMoves::X11DeferredMoves(const X11Connection& connection, const X11Atoms& atoms,
                                   const X11WindowReader& reader, const X11WindowCommands& commands,
                                   Scheduler& scheduler)
    : connection_(connection.get()), root_(connection.root()),
      qtConnection_(connection.get() == X11Connection::qt().get()), atoms_(atoms), reader_(reader),
      commands_(commands), scheduler_(scheduler) {}

// Qt's connection may be closed by now: moves still waiting are dropped
// without a word to the server.
X11DeferredMoves::~X11DeferredMoves() {
    for (const auto& [window, pending] : pending_) {
        // Both timers are cancelled so that no callback reaches this object after it is destroyed.
        scheduler_.cancel(pending.bound);
        scheduler_.cancel(pending.settle);
    }
    if (filtering_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11DeferredMoves::holds(const X11WindowReader::Placement& placement) const {
    return contains(placement.states, atoms_[X11Atoms::NetWmStateMaximizedVert]) ||
           contains(placement.states, atoms_[X11Atoms::NetWmStateMaximizedHorz]) ||
           contains(placement.states, atoms_[X11Atoms::NetWmStateFullscreen]);
}

void X11DeferredMoves::releaseThenMove(std::uint32_t window, const X11WindowReader::Placement& held,
                                       const QRect& frame) {
    auto found = pending_.find(window);
    // A first request sets up the watch and the bound timer; a repeat keeps both and only replaces
    // the target and held frames.
    if (found == pending_.end()) {
        // Our own selection on the window, kept alongside: never replaced.
        const auto attributes = x11Reply(xcb_get_window_attributes_reply, connection_,
                                         xcb_get_window_attributes(connection_, window));
        // A window whose attributes cannot be read is taken as gone, and no move is recorded.
        if (!attributes)
            return;
        Pending pending;
        pending.ownMask = attributes->your_event_mask;
        // OR-ing keeps the events we already selected; selections are per client, so other
        // clients' masks are untouched.
        const std::uint32_t mask = pending.ownMask | watchedEvents;
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
        found = pending_.emplace(window, pending).first;
        // The bound forces the move even when no event comes; its id is cleared first, so finish
        // does not cancel the task that is running.
        found->second.bound = scheduler_.schedule(releaseBound, [this, window] {
            if (auto it = pending_.find(window); it != pending_.end())
                it->second.bound = 0;
            settled(window, true);
        });
        watchEvents();
    }
    found->second.frame = frame;
    // The frame the window had while held; settled compares the new frame against it to see that
    // the window manager really changed the placement.
    found->second.heldFrame = held.extents.around(held.client);
    // Selected before the request, so every change it brings is reported.
    commands_.removeStates(window, atoms_[X11Atoms::NetWmStateMaximizedVert],
                           atoms_[X11Atoms::NetWmStateMaximizedHorz]);
    commands_.removeStates(window, atoms_[X11Atoms::NetWmStateFullscreen], 0);
    // Queued rather than called, so the drain runs on the event loop after this call returns.
    if (notifier_)
        QMetaObject::invokeMethod(
            notifier_.get(), [this] { readOwnEvents(); }, Qt::QueuedConnection);
}

void X11DeferredMoves::forget(std::uint32_t window) {
    if (pending_.contains(window))
        finish(window, true);
}

void X11DeferredMoves::watchEvents() {
    if (qtConnection_) {
        // Installed once and kept until destruction; the filter ignores events while no move
        // waits.
        if (!filtering_ && QCoreApplication::instance()) {
            QCoreApplication::instance()->installNativeEventFilter(this);
            filtering_ = true;
        }
        return;
    }
    if (notifier_)
        return;
    // One notifier for the connection's socket, made on the first move and kept.
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                  QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readOwnEvents(); });
}

// Replies read on the connection may have queued events the notifier will
// not report: every call drains the queue.
void X11DeferredMoves::readOwnEvents() {
    while (X11Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)})
        handle(event.get());
}

bool X11DeferredMoves::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType == "xcb_generic_event_t" && !pending_.empty())
        handle(static_cast<const xcb_generic_event_t*>(message));
    return false; // Qt may want it too
}

void X11DeferredMoves::handle(const xcb_generic_event_t* event) {
    std::uint32_t window = XCB_WINDOW_NONE;
    // The high bit marks events sent through SendEvent; masking it treats those events like any
    // others.
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // Other property changes, such as a new title, do not restart the settle timer.
        if (notify->atom == atoms_[X11Atoms::NetWmState] ||
            notify->atom == atoms_[X11Atoms::NetFrameExtents])
            window = notify->window;
        break;
    }
    case XCB_CONFIGURE_NOTIFY:
        window = reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
        break;
    case XCB_DESTROY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        // With structure notify selected, a parent also hears of a destroyed child; only the
        // window's own destruction ends its wait, and its mask is left alone.
        if (notify->event == notify->window && pending_.contains(notify->window))
            finish(notify->window, false);
        return;
    }
    default:
        return;
    }
    const auto found = pending_.find(window);
    if (found == pending_.end())
        return;
    Pending& pending = found->second;
    // Each event pushes the settle timer back: with settleTime at 20 ms, events at 0, 10 and 25 ms
    // settle at 45 ms.
    if (pending.settle != 0)
        scheduler_.cancel(pending.settle);
    pending.settle = scheduler_.schedule(settleTime, [this, window] {
        if (auto it = pending_.find(window); it != pending_.end())
            it->second.settle = 0;
        settled(window, false);
    });
}

void X11DeferredMoves::settled(std::uint32_t window, bool bounded) {
    const auto found = pending_.find(window);
    if (found == pending_.end())
        return;
    const auto placement = reader_.placements({window}).front();
    if (!placement) {
        finish(window, false);
        return;
    }
    // Restored means the states are gone and the outer frame differs from the held one; otherwise
    // the move waits for more events unless the bound fired.
    const bool restored = !holds(*placement) &&
                          placement->extents.around(placement->client) != found->second.heldFrame;
    if (!restored && !bounded)
        return;
    if (holds(*placement))
        qCInfo(lcWindows) << "The window manager kept a window maximised; moving it anyway";
    const QRect frame = found->second.frame;
    finish(window, true);
    // The entry is erased before the move, so events caused by the move find nothing pending.
    commands_.moveResize(window, frame.topLeft(), placement->extents.clientSizeIn(frame.size()));
}

void X11DeferredMoves::finish(std::uint32_t window, bool alive) {
    const auto found = pending_.find(window);
    if (found == pending_.end())
        return;
    // Copied before erasing, since its timer ids and mask are used after the map entry is gone.
    const Pending pending = found->second;
    pending_.erase(found);
    if (pending.bound != 0)
        scheduler_.cancel(pending.bound);
    if (pending.settle != 0)
        scheduler_.cancel(pending.settle);
    // A destroyed window gets no request, because its event mask went with it.
    if (alive) {
        // Checked: a window gone meanwhile is no X error in the log.
        x11Check(connection_, xcb_change_window_attributes_checked(
                                  connection_, window, XCB_CW_EVENT_MASK, &pending.ownMask));
    }
}

} // namespace vellaro
