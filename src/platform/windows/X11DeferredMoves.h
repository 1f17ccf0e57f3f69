#pragma once

#include "platform/time/Scheduler.h"
#include "platform/windows/X11WindowReader.h"

#include <QAbstractNativeEventFilter>
#include <QRect>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <xcb/xcb.h>

class QSocketNotifier;

namespace vellaro {

class X11Atoms;
class X11Connection;
class X11WindowCommands;

// Moves of windows a window manager holds in place (maximised, full screen):
// the state is removed first and the move follows once the window's own
// events show the window manager let go, never by waiting on the thread.
// The events come through Qt's event filter on Qt's connection, through a
// socket notifier on a connection of our own; either way the thread that
// asks needs an event loop, and `scheduler` must run on it.
class X11DeferredMoves final : private QAbstractNativeEventFilter {
public:
    // How long a move waits for the window manager before it goes anyway.
    static constexpr std::chrono::milliseconds releaseBound{500};
    // A window manager changes state, size and frame extents one after
    // another: the restored placement counts once its events stop this long.
    static constexpr std::chrono::milliseconds settleTime{20};

    X11DeferredMoves(const X11Connection& connection, const X11Atoms& atoms,
                     const X11WindowReader& reader, const X11WindowCommands& commands,
                     Scheduler& scheduler);
    ~X11DeferredMoves() override;
    X11DeferredMoves(const X11DeferredMoves&) = delete;
    X11DeferredMoves& operator=(const X11DeferredMoves&) = delete;

    // Whether the window manager keeps a window with these states where it is.
    bool holds(const X11WindowReader::Placement& placement) const;

    // Takes `window`, placed as `held`, out of its maximised and full-screen
    // states and moves it to the outer frame `frame` once that shows. A move
    // asked for again replaces the one waiting.
    void releaseThenMove(std::uint32_t window, const X11WindowReader::Placement& held,
                         const QRect& frame);
    // Drops the move waiting for `window`, if any.
    void forget(std::uint32_t window);

private:
    struct Pending {
        QRect frame;
        QRect heldFrame;
        std::uint32_t ownMask = 0; // what we selected on the window before
        Scheduler::TaskId bound = 0;
        Scheduler::TaskId settle = 0;
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void watchEvents();
    void readOwnEvents();
    void handle(const xcb_generic_event_t* event);
    void settled(std::uint32_t window, bool bounded);
    // Ends the wait for `window`; `alive` puts its event mask back.
    void finish(std::uint32_t window, bool alive);

    xcb_connection_t* connection_;
    std::uint32_t root_;
    bool qtConnection_;
    const X11Atoms& atoms_;
    const X11WindowReader& reader_;
    const X11WindowCommands& commands_;
    Scheduler& scheduler_;
    std::map<std::uint32_t, Pending> pending_;
    bool filtering_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace vellaro
