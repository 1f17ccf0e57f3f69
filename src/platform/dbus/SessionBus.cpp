/*
 * Keeps one session-bus state for the process in file-scope globals. The first whenAnswering moves
 * unknown to probing, queues the caller in waiters and runs DBusAddressProbe on an abandonable
 * pool thread. The answer comes back through a QFutureWatcher owned by the application. probed
 * then sets answering or unusable and calls the queued waiters whose context still lives.
 * checkBeforeStart can mark the bus unusable before any of this happens.
 */
#include "platform/dbus/SessionBus.h"

#include "platform/dbus/DBusAddressProbe.h"
#include "platform/time/AbandonablePool.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <vector>

namespace vellaro {

namespace {

Q_LOGGING_CATEGORY(lcSessionBus, "vellaro.dbus")

enum class State { unknown, probing, answering, unusable };

struct Waiter {
    // The QPointer becomes null once the context is destroyed, so that waiter is skipped.
    QPointer<QObject> context;
    std::function<void(const QDBusConnection&)> ready;
};

State state = State::unknown;
std::vector<Waiter> waiters;

void probed(DBusAddressProbe::Answer answer) {
    // A moved-from vector's contents are unspecified; clear() makes it certainly empty.
    const std::vector<Waiter> waiting = std::move(waiters);
    waiters.clear();
    // cannotTell still goes on to Qt's connection attempt.
    if (answer == DBusAddressProbe::Answer::silent) {
        state = State::unusable;
        qCWarning(lcSessionBus) << "The session bus does not answer; going on without it";
        return;
    }
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // The state is set before the callbacks run, so a whenAnswering made from inside one runs at
    // once instead of queuing.
    state = bus.isConnected() ? State::answering : State::unusable;
    if (state == State::unusable) {
        qCInfo(lcSessionBus).noquote() << "No session bus:" << bus.lastError().message();
        return;
    }
    for (const Waiter& waiter : waiting) {
        if (waiter.context)
            waiter.ready(bus);
    }
}

void startProbe() {
    state = State::probing;
    const QString address = DBusAddressProbe::sessionBusAddress();
    if (address.isEmpty()) {
        // Qt would fall back to autolaunching a bus, which may wait too.
        state = State::unusable;
        qCInfo(lcSessionBus) << "No session bus address; going on without the bus";
        // Queued callbacks are dropped without being called.
        waiters.clear();
        return;
    }
    // Shared with the worker job, so the promise outlives whichever side finishes last.
    auto promise = std::make_shared<QPromise<DBusAddressProbe::Answer>>();
    auto* watcher = new QFutureWatcher<DBusAddressProbe::Answer>(QCoreApplication::instance());
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher] {
        watcher->deleteLater();
        probed(watcher->future().result());
    });
    watcher->setFuture(promise->future());
    // Started before the job is queued, so the future is running when the result arrives.
    promise->start();
    // A bus that does not answer must not hold quit, as a job on Qt's pool would.
    abandonablePool().start([promise, address] {
        promise->addResult(DBusAddressProbe::probe(
            address, std::chrono::milliseconds(SessionBus::answerTimeoutMs)));
        promise->finish();
    });
}

} // namespace

void SessionBus::checkBeforeStart(std::chrono::milliseconds timeout) {
    const QString address = DBusAddressProbe::sessionBusAddress();
    if (address.isEmpty() ||
        DBusAddressProbe::probe(address, timeout) != DBusAddressProbe::Answer::silent)
        return; // the connection is made when first asked for, without waiting
    qCWarning(lcSessionBus) << "The session bus does not answer; going on without it";
    // An address of no known transport makes every connection fail at once.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    state = State::unusable;
}

void SessionBus::whenAnswering(QObject* context,
                               std::function<void(const QDBusConnection&)> ready) {
    switch (state) {
    case State::answering:
        ready(QDBusConnection::sessionBus());
        return;
    case State::unusable:
        return;
    case State::unknown:
        waiters.push_back({context, std::move(ready)});
        startProbe();
        return;
    case State::probing:
        waiters.push_back({context, std::move(ready)});
        return;
    }
}

} // namespace vellaro
