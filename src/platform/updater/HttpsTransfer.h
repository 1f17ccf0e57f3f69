#pragma once

#include "platform/time/Scheduler.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslError>
#include <QUrl>

#include <functional>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

namespace vellaro {

// One GET of an update feed or package into `sink`, bounded in size and in
// time. Redirects are followed here, at most maximumRedirects of them, and
// every address on the way must pass UpdateUrlPolicy; a refused address never
// gets a connection. A chain that started elsewhere never reaches an address
// of this machine or its local network, judged by what the name resolves to.
// Emits finished() exactly once, unless abort() came first.
class HttpsTransfer : public QObject {
    Q_OBJECT

public:
    static constexpr int maximumRedirects = 5;
    // Ends a transfer that receives nothing for this long.
    static constexpr std::chrono::seconds stallTimeout{30};

    // Looks up `host` and calls `done` with its addresses (none when it has
    // none), unless `context` is gone by then.
    using Resolver = std::function<void(const QString& host, QObject* context,
                                        std::function<void(const QList<QHostAddress>&)> done)>;

    struct Limits {
        qint64 maximumBytes = 0;
        // Ends the whole transfer, however steadily it trickles.
        Scheduler::Duration deadline{};
    };

    // `extraCaCertificates` are trusted beside the system's.
    HttpsTransfer(QNetworkAccessManager& network, Scheduler& scheduler, QIODevice& sink,
                  Limits limits, const QList<QSslCertificate>& extraCaCertificates,
                  QObject* parent = nullptr);
    ~HttpsTransfer() override;

    // Starts at once; a refused address finishes on the next turn of the loop.
    // `chainStart` is where the request came from when another fetch named
    // `url` (a package named by the feed): a remote feed cannot send us to
    // plain HTTP on this machine.
    void start(const QUrl& url, const QUrl& chainStart = {});
    // Stops without finished().
    void abort();
    // Replaces the system's resolver.
    void setResolver(Resolver resolve);

Q_SIGNALS:
    void received(qint64 bytes);         // this chunk's size
    void finished(const QString& error); // empty when the whole body arrived

private:
    void get(const QUrl& url);
    // Refuses `url` when the chain came from elsewhere and it resolves to an
    // address here, else sends the request.
    void checkAddresses(const QUrl& url);
    void send(const QUrl& url);
    void replyFinished();
    void readBody();
    void watchForStall(Scheduler::Duration delay);
    void finish(const QString& error);

    QNetworkAccessManager& network_;
    Scheduler& scheduler_;
    QIODevice& sink_;
    Limits limits_;
    QList<QSslCertificate> extraCaCertificates_;
    qint64 total_ = 0;
    int redirects_ = 0;
    QUrl chainStart_;
    // What refused the server's certificates in a handshake that failed,
    // and the chain it showed.
    QList<QSslError> sslErrors_;
    QList<QSslCertificate> peerChain_;
    Resolver resolve_;
    quint64 lookup_ = 0;
    Scheduler::TimePoint lastActivity_{};
    Scheduler::TaskId stallTask_ = 0;
    Scheduler::TaskId deadlineTask_ = 0;
    QPointer<QNetworkReply> reply_;
    bool done_ = false;
};

} // namespace vellaro
