/*
 * Sends a notification through the Notify method of org.freedesktop.Notifications, in two ways.
 * post waits for SessionBus::whenAnswering, then calls asynchronously and logs an error reply.
 * postBeforeExit probes the bus itself, then blocks on the reply, for a process with no event
 * loop. Both build the same message through notifyCall.
 */
#include "platform/dbus/DesktopNotification.h"

#include "platform/dbus/DBusAddressProbe.h"
#include "platform/dbus/SessionBus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QLoggingCategory>
#include <QStringList>
#include <QVariantMap>

namespace vellaro {

namespace {
Q_LOGGING_CATEGORY(lcNotification, "vellaro.notification")

QDBusMessage notifyCall(const QString& summary, const QString& body) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // In Notify's argument order: app name, replaces-id 0 (a new bubble), icon, summary, body, no
    // actions, no hints, and expiry -1 (the server's default).
    message << QStringLiteral("Vellaro") << uint(0) << QStringLiteral("org.vellaro.Vellaro")
            << summary << body << QStringList() << QVariantMap() << int(-1);
    return message;
}

} // namespace

void DesktopNotification::post(const QString& summary, const QString& body) {
    SessionBus::whenAnswering(
        QCoreApplication::instance(), [summary, body](const QDBusConnection& bus) {
            // The watcher has no parent; its finished handler is what deletes it.
            auto* watcher =
                new QDBusPendingCallWatcher(bus.asyncCall(notifyCall(summary, body), timeoutMs));
            QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                             [](QDBusPendingCallWatcher* call) {
                                 // deleteLater acts only back in the event loop, so reading call
                                 // afterwards still works.
                                 call->deleteLater();
                                 if (call->isError()) {
                                     qCInfo(lcNotification).noquote()
                                         << "No desktop notification:" << call->error().message();
                                 }
                             });
        });
}

bool DesktopNotification::postBeforeExit(const QString& summary, const QString& body) {
    // Qt's own connection would wait for ever on a bus that accepts and
    // stays silent: the bus must have answered first.
    const QString address = DBusAddressProbe::sessionBusAddress();
    // Only a silent bus stops here; cannotTell still tries Qt's connection.
    if (address.isEmpty() ||
        DBusAddressProbe::probe(address, std::chrono::milliseconds(SessionBus::answerTimeoutMs)) ==
            DBusAddressProbe::Answer::silent)
        return false;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // QDBus::Block waits without an event loop, for at most timeoutMs.
    const QDBusMessage reply = bus.call(notifyCall(summary, body), QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        qCInfo(lcNotification).noquote() << "No desktop notification:" << reply.errorMessage();
        return false;
    }
    return true;
}

} // namespace vellaro
