#pragma once

#include <QString>

namespace vellaro {

// A message in the desktop's notification bubbles
// (org.freedesktop.Notifications), sent without waiting for the bus or the
// server; dropped when there is neither.
class DesktopNotification {
public:
    static constexpr int timeoutMs = 2000;

    static void post(const QString& summary, const QString& body);
    // For a program that ends before any event loop runs (it found no
    // display to start on): sends the message and waits for the server's
    // answer, each step within its time-out. Needs the application object.
    // True when the server took the message.
    static bool postBeforeExit(const QString& summary, const QString& body);
};

} // namespace vellaro
