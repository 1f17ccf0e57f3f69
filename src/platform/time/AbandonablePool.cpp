#include "platform/time/AbandonablePool.h"

#include <QThreadPool>

namespace vellaro {

QThreadPool& abandonablePool() {
    // Never destroyed: a destroyed pool waits for its threads.
    static QThreadPool* pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(8);
        return threads;
    }();
    return *pool;
}

} // namespace vellaro
