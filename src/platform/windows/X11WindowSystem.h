#pragma once

#include "platform/time/Scheduler.h"
#include "platform/windows/WindowSystem.h"
#include "platform/x11/X11Connection.h"

#include <memory>

namespace vellaro {

class X11Atoms;
class X11DeferredMoves;
class X11Monitors;
class X11WindowCommands;
class X11WindowReader;

// The window system of an EWMH window manager over one X connection: Qt's
// for calls on the main thread, an own one for walks on a worker thread and
// for tools without a Qt application. Each call sends all requests of a step
// before it reads the first reply. Without a display every read is empty and
// every request refused. A maximised window's move finishes on the event
// loop of the thread that asked, whose `scheduler` bounds the wait.
class X11WindowSystem final : public WindowSystem {
public:
    X11WindowSystem(X11Connection connection, Scheduler& scheduler);
    ~X11WindowSystem() override;

    bool isConnected() const;

    QList<ClientWindow> clientWindows() override;
    std::optional<QRect> frame(WindowId window) override;
    QList<std::optional<QRect>> frames(const QList<WindowId>& windows) override;
    bool setFrame(WindowId window, const QRect& frame) override;
    bool isMinimized(WindowId window) override;
    bool minimize(WindowId window) override;
    bool unminimize(WindowId window) override;
    WindowId activeWindow() override;
    bool activate(WindowId window) override;
    QList<Monitor> monitors() override;
    std::optional<QPoint> pointerPosition() override;
    QSet<std::uint32_t> connectionHolders(const QSet<std::uint32_t>& pids) override;

private:
    bool exists(WindowId window) const;

    X11Connection connection_;
    std::unique_ptr<X11Atoms> atoms_;
    std::unique_ptr<X11WindowReader> reader_;
    std::unique_ptr<X11WindowCommands> commands_;
    std::unique_ptr<X11Monitors> monitors_;
    std::unique_ptr<X11DeferredMoves> moves_;
};

} // namespace vellaro
