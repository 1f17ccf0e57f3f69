#pragma once

class QThreadPool;

namespace vellaro {

// Threads for work whose length the outside world decides but that touches
// no path of a person's: a decode of bytes another program gave, a wait on
// the session bus or the clipboard's owner, our own unpacking. Work on a
// person's paths goes to platform/files/PathLanes instead, so a stalled
// mount never holds these threads. Unlike Qt's global pool, nothing joins
// these threads as the program ends, so quitting never waits for them; a
// result that comes after quit is dropped. Hand results back with a
// QFutureWatcher (or a queued call) owned by whoever waits for them.
QThreadPool& abandonablePool();

} // namespace vellaro
