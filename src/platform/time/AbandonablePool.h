#pragma once

class QThreadPool;

namespace vellaro {

// Threads for work whose length the outside world decides: a stat of a
// user's folder that may sit on a stalled mount, a read or a decode of what
// another program wrote. Unlike Qt's global pool, nothing joins these threads
// as the program ends, so quitting never waits for them; a result that comes
// after quit is dropped. Hand results back with a QFutureWatcher (or a queued
// call) owned by whoever waits for them.
QThreadPool& abandonablePool();

} // namespace vellaro
