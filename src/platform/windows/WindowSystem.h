#pragma once

#include "platform/windows/ClientWindow.h"
#include "platform/windows/Monitor.h"
#include "platform/windows/WindowId.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <optional>

namespace vellaro {

// Reads and moves other programs' windows through the window manager.
// Frames are outer frames (decorations included) in X root pixels, y down.
// A request on a window that is gone fails quietly.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // The client windows in the window manager's client-list order.
    virtual QList<ClientWindow> clientWindows() = 0;

    // The outer frame; none when the window is gone or cannot be read.
    virtual std::optional<QRect> frame(WindowId window) = 0;
    // Frames of many windows in one round trip, in the order asked.
    virtual QList<std::optional<QRect>> frames(const QList<WindowId>& windows) = 0;

    // Asks the window manager to give the window this outer frame. True when
    // the request went to a live window. A maximised or full-screen window
    // leaves that state first and moves once the window manager shows it
    // did: after this returns, on the event loop.
    virtual bool setFrame(WindowId window, const QRect& frame) = 0;

    virtual bool isMinimized(WindowId window) = 0;
    virtual bool minimize(WindowId window) = 0;
    // Shows an iconic window again without activating it.
    virtual bool unminimize(WindowId window) = 0;

    // The active client window, 0 for none.
    virtual WindowId activeWindow() = 0;
    virtual bool activate(WindowId window) = 0;

    // Monitors read afresh at each call, primary first; visible frames leave
    // out what docks reserve on the current desktop.
    virtual QList<Monitor> monitors() = 0;
    // The pointer in root pixels; none without a display.
    virtual std::optional<QPoint> pointerPosition() = 0;

    // Of these local pids (ClientWindow::localPid), those whose processes, of
    // our user, hold a connection to the X server now: the server names a
    // client's pid as it was at connection, and that process may since have
    // handed the connection on and its pid gone to another program.
    virtual QSet<std::uint32_t> connectionHolders(const QSet<std::uint32_t>& pids) = 0;
};

} // namespace vellaro
