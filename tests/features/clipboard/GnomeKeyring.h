/*
 * Drives the session's Secret Service over D-Bus to lock a collection, or to unlock one with its
 * password. Unlock first opens a "plain" session, wraps the password in a secret structure tied to
 * that session, then passes it to gnome-keyring's master-password method for the collection. Both
 * calls block, and each returns true only when the bus answers with a reply rather than an error.
 */
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace vellaro::test {

// Locks and unlocks a collection of the session's gnome-keyring over D-Bus,
// as the person's desktop does (secret-tool can lock but not unlock).
class GnomeKeyring {
public:
    static constexpr char login[] = "/org/freedesktop/secrets/collection/login";

    static bool lock(const QString& collection = login) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "Lock");
        call << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(collection)});
        // Only the reply's type decides the result; an error reply, including one for a missing
        // service, gives false.
        return QDBusConnection::sessionBus().call(call).type() == QDBusMessage::ReplyMessage;
    }

    // The secret travels in a session of this connection, in plain.
    static bool unlock(const QByteArray& password, const QString& collection = login) {
        QDBusMessage open = QDBusMessage::createMethodCall(
            service, "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "OpenSession");
        // The plain algorithm takes no key exchange, so the session input is an empty string
        // wrapped as a variant.
        open << QString("plain") << QVariant::fromValue(QDBusVariant(QString()));
        const QDBusMessage opened = QDBusConnection::sessionBus().call(open);
        // The reply carries the algorithm's output and then the session path, so fewer than two
        // arguments leaves no session to put the secret in.
        if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() < 2)
            return false;
        const auto session = opened.arguments().at(1).value<QDBusObjectPath>();
        QDBusArgument secret;
        secret.beginStructure();
        // Field order follows the Secret Service secret struct: session, parameters (empty for
        // plain), value, content type.
        secret << session << QByteArray() << password << QString("text/plain");
        secret.endStructure();
        QDBusMessage unlock = QDBusMessage::createMethodCall(
            service, "/org/freedesktop/secrets",
            "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
            "UnlockWithMasterPassword");
        // Both arguments are wrapped in QVariant so that they go out as an object path and a
        // struct.
        unlock << QVariant::fromValue(QDBusObjectPath(collection)) << QVariant::fromValue(secret);
        return QDBusConnection::sessionBus().call(unlock).type() == QDBusMessage::ReplyMessage;
    }

private:
    static constexpr char service[] = "org.freedesktop.secrets";
};

} // namespace vellaro::test
