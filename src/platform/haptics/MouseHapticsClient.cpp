/*
 * Sends one-byte ticks to a local haptics plug-in over a TLS WebSocket, opening the socket on the
 * first tick and at most once per reconnectInterval after that. A tick sent before the socket
 * connects waits in pendingTick_, which holds only the latest byte, and goes out on connect.
 * Certificate errors that LoopbackTrust accepts are pinned: the failed handshake closes the
 * socket, which then reopens once with exactly those errors ignored. An open timeout, a short send
 * or a close drops the socket. An HTTPS probe, a device check and the plug-in folder path help
 * tell whether the plug-in is there.
 */
#include "platform/haptics/MouseHapticsClient.h"

#include "platform/haptics/Logging.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QWebSocket>
#include <algorithm>
#include <utility>

namespace vellaro {

namespace {

constexpr std::uint16_t logitechVendorId = 0x046D;

} // namespace

// lastTick_ starts one second back, so the first tickIfDue fires whenever tickInterval is under a
// second.
MouseHapticsClient::MouseHapticsClient(Scheduler& scheduler, QString host, quint16 port,
                                       QList<QSslCertificate> extraCaCertificates, QObject* parent)
    : QObject(parent), scheduler_(scheduler), host_(std::move(host)), port_(port),
      extraCaCertificates_(std::move(extraCaCertificates)),
      trust_(host_, port_, QString::fromLatin1(LoopbackTrust::pluginHostName)),
      lastTick_(scheduler.now() - std::chrono::seconds(1)) {}

MouseHapticsClient::~MouseHapticsClient() {
    scheduler_.cancel(openTimeoutTask_);
}

QUrl MouseHapticsClient::pluginPageURL() {
    static const QUrl url(
        QStringLiteral("https://www.logitech.com/software/logi-options-plus.html"));
    return url;
}

QUrl MouseHapticsClient::socketURL() const {
    return endpointURL(QStringLiteral("wss"), QStringLiteral("/ws"));
}

QUrl MouseHapticsClient::probeURL() const {
    return endpointURL(QStringLiteral("https"), QStringLiteral("/"));
}

QUrl MouseHapticsClient::endpointURL(const QString& scheme, const QString& path) const {
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host_);
    url.setPort(port_);
    url.setPath(path);
    return url;
}

const QSslConfiguration& MouseHapticsClient::sslConfiguration() {
    // Made at the first connection: Qt's TLS back end loads OpenSSL and the
    // system's certificates, megabytes a copy without the plug-in never needs.
    if (!sslConfiguration_) {
        sslConfiguration_ = QSslConfiguration::defaultConfiguration();
        if (!extraCaCertificates_.isEmpty())
            sslConfiguration_->addCaCertificates(extraCaCertificates_);
    }
    return *sslConfiguration_;
}

bool MouseHapticsClient::isSocketOpen() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void MouseHapticsClient::tick(std::uint8_t byte) {
    // connect() may decline within reconnectInterval, leaving no socket; the tick is then dropped,
    // not queued.
    if (!socket_)
        connect();
    if (!socket_)
        return;
    send(byte);
}

bool MouseHapticsClient::tickIfDue() {
    const Scheduler::TimePoint now = scheduler_.now();
    // Due only when strictly more than tickInterval has passed since the last tick sent from here.
    if (now - lastTick_ <= tickInterval)
        return false;
    lastTick_ = now;
    tick(tickByte);
    return true;
}

void MouseHapticsClient::connect() {
    const Scheduler::TimePoint now = scheduler_.now();
    // The first attempt always goes ahead; later ones wait out reconnectInterval from the previous
    // one.
    if (lastAttempt_ && now - *lastAttempt_ < reconnectInterval)
        return;
    lastAttempt_ = now;
    openSocket();
}

void MouseHapticsClient::openSocket(bool withNewPins) {
    // Only one socket at a time: the old one and its pending tick go first.
    dropSocket();
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // The plug-in is on a loopback host, so no system proxy may carry the connection.
    socket->setProxy(QNetworkProxy::NoProxy);
    socket->setSslConfiguration(sslConfiguration());
    socket->setMaxAllowedIncomingFrameSize(maximumIncomingMessage);
    socket->setMaxAllowedIncomingMessageSize(maximumIncomingMessage);
    // Errors pinned by an earlier attempt; empty until one is accepted.
    socket->ignoreSslErrors(pinnedErrors_);
    socket_ = socket;

    // QWebSocket 6.4 ignores a peer verify name, so the host-name check is
    // done here. Only exactly the errors found acceptable are ignored, and
    // only from the next opening on.
    QObject::connect(socket, &QWebSocket::sslErrors, this,
                     [this, socket, withNewPins](const QList<QSslError>& errors) {
                         // The handshake still fails, since these errors are not ignored yet; the
                         // flag makes the close reopen with them pinned. On that reopening
                         // withNewPins is true, so errors that still differ are not pinned again
                         // and the socket is dropped instead of reopening in a loop.
                         if (!withNewPins && errors != pinnedErrors_ &&
                             trustsPeer(socket->requestUrl(), errors)) {
                             pinnedErrors_ = errors;
                             reopenWithPinnedErrors_ = true;
                         }
                     });
    QObject::connect(socket, &QWebSocket::connected, this, [this, socket] {
        // Signals from a socket already replaced are ignored, here and below.
        if (socket != socket_)
            return;
        scheduler_.cancel(openTimeoutTask_);
        flushPendingTick();
    });
    QObject::connect(socket, &QWebSocket::stateChanged, this,
                     [this, socket](QAbstractSocket::SocketState state) {
                         if (state != QAbstractSocket::UnconnectedState || socket != socket_)
                             return;
                         qCDebug(lcHaptics) << "plug-in socket closed:" << socket->errorString();
                         if (std::exchange(reopenWithPinnedErrors_, false)) {
                             // openSocket clears pendingTick_ through dropSocket, so the waiting
                             // tick is saved and restored around it.
                             const std::optional<std::uint8_t> waiting = pendingTick_;
                             openSocket(true);
                             pendingTick_ = waiting;
                             return;
                         }
                         dropSocket();
                     });

    const QPointer<MouseHapticsClient> self(this);
    // The guarded pointer covers a client destroyed before the task runs; the socket check skips a
    // timeout left from an older attempt.
    openTimeoutTask_ = scheduler_.schedule(openTimeout, [self, socket] {
        if (self && socket == self->socket_) {
            qCDebug(lcHaptics) << "plug-in socket did not open in time";
            self->dropSocket();
        }
    });
    socket->open(socketURL());
}

bool MouseHapticsClient::trustsPeer(const QUrl& endpoint, const QList<QSslError>& errors) const {
    if (trust_.acceptsErrors(endpoint, errors))
        return true;
    qCDebug(lcHaptics) << "rejected plug-in certificate:" << errors;
    return false;
}

void MouseHapticsClient::send(std::uint8_t byte) {
    if (socket_->state() != QAbstractSocket::ConnectedState) {
        // QWebSocket drops messages sent before it is open.
        pendingTick_ = byte;
        return;
    }
    const QByteArray message(1, static_cast<char>(byte));
    // A short write drops the socket; the next tick reopens it once reconnectInterval allows.
    if (socket_->sendBinaryMessage(message) != message.size())
        dropSocket();
}

void MouseHapticsClient::flushPendingTick() {
    if (!pendingTick_)
        return;
    const std::uint8_t byte = *pendingTick_;
    pendingTick_.reset();
    send(byte);
}

void MouseHapticsClient::dropSocket() {
    scheduler_.cancel(openTimeoutTask_);
    openTimeoutTask_ = 0;
    pendingTick_.reset();
    if (QWebSocket* socket = socket_.data()) {
        socket_.clear();
        // Disconnected before abort so the abort's state change does not reach the handlers above;
        // deleteLater because this may run inside one of the socket's own signals.
        socket->disconnect(this);
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->abort();
        socket->deleteLater();
    }
}

void MouseHapticsClient::sendTestBurst() {
    const QPointer<MouseHapticsClient> self(this);
    // A zero delay starts the burst from the scheduler rather than inside the caller.
    scheduler_.schedule(Scheduler::Duration::zero(), [self] {
        if (self)
            self->runBurstPass(0);
    });
}

void MouseHapticsClient::runBurstPass(int pass) {
    tick(tickByte);
    // Passes run from 0 to burstLength - 1: with a burstLength of 3, ticks go at 0, burstSpacing
    // and twice burstSpacing.
    if (pass + 1 >= burstLength)
        return;
    const QPointer<MouseHapticsClient> self(this);
    scheduler_.schedule(burstSpacing, [self, pass] {
        if (self)
            self->runBurstPass(pass + 1);
    });
}

void MouseHapticsClient::isPluginReachable(const QObject* context, std::function<void(bool)> done) {
    if (!session_) {
        session_ = new QNetworkAccessManager(this);
        session_->setProxy(QNetworkProxy::NoProxy);
    }
    QNetworkRequest request(probeURL());
    request.setSslConfiguration(sslConfiguration());
    // Any answer proves the plug-in is there; a redirect is not followed
    // anywhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = session_->get(request);

    const QPointer<QNetworkReply> guardedReply(reply);
    // An aborted reply finishes without a status code, so a probe that times out reports false.
    const Scheduler::TaskId timeout = scheduler_.schedule(probeTimeout, [guardedReply] {
        if (guardedReply)
            guardedReply->abort();
    });
    QObject::connect(reply, &QNetworkReply::sslErrors, this,
                     [this, reply](const QList<QSslError>& errors) {
                         // Only errors LoopbackTrust accepts are ignored; any other fails the
                         // request.
                         if (trustsPeer(reply->url(), errors))
                             reply->ignoreSslErrors(errors);
                     });
    const QPointer<const QObject> guardedContext(context);
    const bool unguarded = context == nullptr;
    QObject::connect(reply, &QNetworkReply::finished, this,
                     [this, reply, timeout, guardedContext, unguarded, done = std::move(done)] {
                         scheduler_.cancel(timeout);
                         // An error reply with a status (a 404, say) still
                         // proves that the plug-in answered.
                         const bool answered =
                             reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
                         reply->deleteLater();
                         // With no context, done always runs; with one, only while it still lives.
                         // The connection's context is this client, so done never runs after the
                         // client is destroyed.
                         if (unguarded || guardedContext)
                             done(answered);
                     });
}

bool MouseHapticsClient::isMXMasterConnected(const HidDevices& hid) {
    const QList<HidDevice> devices = hid.devices(logitechVendorId);
    // Any device with the vendor id whose name holds the model text, ignoring case.
    return std::any_of(devices.begin(), devices.end(), [](const HidDevice& device) {
        return device.name.contains(QLatin1String("MX Master"), Qt::CaseInsensitive);
    });
}

QString MouseHapticsClient::pluginFolderPath(const QString& dataHome) {
    // An empty dataHome falls back to the platform's generic data folder.
    const QString base = dataHome.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             : dataHome;
    return base + QStringLiteral("/Logi/LogiPluginService/Plugins/HapticWeb");
}

bool MouseHapticsClient::isPluginFolderPresent(const QString& dataHome) {
    return QFileInfo::exists(pluginFolderPath(dataHome));
}

} // namespace vellaro
