#pragma once

#include "support/WaitUntil.h"
#include "support/XServerRoundTrip.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <functional>

namespace vellaro::test {

// Runs the Qt event loop until `done` holds. A round trip first: the events
// of what the test sent (XTest input, grabs) are then already queued for Qt,
// so the wait is for their handling, ordered by the server, not for time to
// pass. The bound only guards against a server that never answers.
inline bool pumpUntil(const std::function<bool()>& done, int boundMs = lastResortWaitMs) {
    xServerRoundTrip();
    QDeadlineTimer deadline(boundMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(5);
    }
    return true;
}

// Runs the event loop for `ms`: holding a key while the server repeats it.
inline void pumpFor(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(5);
    }
}

} // namespace vellaro::test
