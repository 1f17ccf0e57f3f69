/*
 * Loopback test servers built on Qt's TLS, TCP and WebSocket servers. Each TLS server takes its
 * certificate and key through serverConfiguration(), parents every accepted socket to itself so
 * findChildren() can reach it and it dies with the server, and counts or records what arrives into
 * member fields read by the accessors. TickServer and PluginServer share recordMessages() for
 * WebSocket traffic; PluginServer and NotFoundServer parse just enough HTTP to find where a
 * request head ends. closedPort() and pluginCertificates() are helpers for tests.
 */
#include "support/TlsTestServers.h"

#include "platform/haptics/LoopbackTrust.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QWebSocket>
#include <memory>

namespace vellaro::test {

namespace {

QSslConfiguration serverConfiguration(const TestIdentity& identity) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(identity.certificate);
    configuration.setPrivateKey(identity.key);
    // Servers do not ask the client for a certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

const QByteArray notFound("HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n"
                          "Content-Length: 9\r\n\r\nnot found");

// Keeps every socket `server` accepts under `owner`, with its path and
// each binary message it receives.
void recordMessages(QWebSocketServer& server, QObject* owner, QList<TickServer::Message>& messages,
                    QStringList& paths) {
    QObject::connect(
        &server, &QWebSocketServer::newConnection, owner, [&server, owner, &messages, &paths] {
            // Drains every pending connection, since one newConnection signal can cover several.
            while (QWebSocket* socket = server.nextPendingConnection()) {
                socket->setParent(owner);
                paths.append(socket->requestUrl().path());
                QObject::connect(socket, &QWebSocket::binaryMessageReceived, owner,
                                 [&messages](const QByteArray& message) {
                                     messages.append({message, std::chrono::steady_clock::now()});
                                 });
            }
        });
}

QByteArray joined(const QList<TickServer::Message>& messages) {
    QByteArray all;
    for (const TickServer::Message& message : messages)
        all += message.payload;
    return all;
}

} // namespace

TickServer::TickServer(const TestIdentity& identity)
    : server_(QStringLiteral("tick server"), QWebSocketServer::SecureMode) {
    server_.setSslConfiguration(serverConfiguration(identity));
    recordMessages(server_, this, messages_, connectionPaths_);
}

bool TickServer::listen(quint16 port) {
    return server_.listen(QHostAddress::LocalHost, port);
}

void TickServer::closeConnections() {
    // Only sockets parented here by recordMessages() are found; closing with GoingAway gives
    // clients a normal close code.
    for (QWebSocket* socket : findChildren<QWebSocket*>())
        socket->close(QWebSocketProtocol::CloseCodeGoingAway);
}

void TickServer::sendToClients(const QByteArray& message) {
    for (QWebSocket* socket : findChildren<QWebSocket*>())
        socket->sendBinaryMessage(message);
}

QByteArray TickServer::payloads() const {
    return joined(messages_);
}

PluginServer::PluginServer(const TestIdentity& identity, quint16 port)
    : sockets_(QStringLiteral("plugin"), QWebSocketServer::NonSecureMode) {
    server_.setSslConfiguration(serverConfiguration(identity));
    recordMessages(sockets_, this, messages_, connectionPaths_);
    connect(&server_, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            // Read ahead only: an upgrade goes whole to the WebSocket server.
            auto handled = std::make_shared<QMetaObject::Connection>();
            *handled = connect(socket, &QTcpSocket::readyRead, socket, [this, socket, handled] {
                const QByteArray head = socket->peek(socket->bytesAvailable());
                // A partial head is left in place and looked at again on the next readyRead.
                if (!head.contains("\r\n\r\n"))
                    return;
                if (head.toLower().contains("upgrade: websocket")) {
                    disconnect(*handled);
                    sockets_.handleConnection(socket);
                    return;
                }
                // A plain request is consumed and counted; the socket stays open, so a client can
                // send further requests on it.
                socket->readAll();
                ++requestCount_;
                socket->write(notFound);
            });
        }
    });
    server_.listen(QHostAddress::LocalHost, port);
}

QByteArray PluginServer::payloads() const {
    return joined(messages_);
}

NotFoundServer::NotFoundServer(const TestIdentity& identity, const QByteArray& response,
                               quint16 port) {
    const QByteArray answer = !response.isEmpty() ? response : notFound;
    server_.setSslConfiguration(serverConfiguration(identity));
    // Counts at the start of the handshake, so a client that rejects the certificate is still
    // counted.
    connect(&server_, &QSslServer::startedEncryptionHandshake, this,
            [this] { ++connectionCount_; });
    connect(&server_, &QSslServer::pendingConnectionAvailable, this, [this, answer] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            auto request = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request, answer] {
                *request += socket->readAll();
                if (!request->contains("\r\n\r\n"))
                    return;
                ++requestCount_;
                request->clear();
                socket->write(answer);
            });
        }
    });
    server_.listen(QHostAddress::LocalHost, port);
}

SilentServer::SilentServer() {
    connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            // Sockets are kept open and never read or written.
            ++connectionCount_;
        }
    });
    server_.listen(QHostAddress::LocalHost, 0);
}

quint16 closedPort() {
    QTcpServer server;
    // Port 0 lets the system pick a free port; the server closes when it goes out of scope,
    // leaving the port unbound.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

const TestCertificates& pluginCertificates() {
    // Built on first call and kept for the program's lifetime; later calls return the same
    // certificates.
    static const TestCertificates certificates{QString(LoopbackTrust::pluginHostName)};
    return certificates;
}

} // namespace vellaro::test
