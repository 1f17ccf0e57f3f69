#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

namespace vellaro::test {

// How long a wait on another process, the X server or the window manager may
// take before the test gives up: a guard against one that never answers,
// never an expectation about timing (a machine at load 40 still makes it).
inline constexpr int lastResortWaitMs = 30000;

// Runs the event loop until `done` holds, for answers from another process
// or the X server. Returns whether `done` came true. (QTRY_* cannot be used
// under GoogleTest: its failures never reach the test result.)
inline bool waitUntil(const std::function<bool()>& done, int boundMs = lastResortWaitMs) {
    const QDeadlineTimer deadline(boundMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

} // namespace vellaro::test
