/*
 * Runs a D-Bus call asynchronously and passes its reply or error to a callback.
 */
#include "platform/systemactions/DBusCall.h"

#include <QDBusPendingCallWatcher>

namespace vellaro {

void callAsync(const QDBusConnection& bus, const QDBusMessage& call, int timeoutMs,
               std::function<void(const QDBusMessage&)> done) {
    // The watcher is its own connection context, so the connection ends when it is deleted.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, done = std::move(done)] {
                         // deleteLater waits for the event loop, so reading the reply on the next
                         // line is still valid.
                         watcher->deleteLater();
                         done(watcher->reply());
                     });
}

} // namespace vellaro
