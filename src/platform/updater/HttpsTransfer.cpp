/*
 * Downloads one URL over HTTPS into a sink, following redirects by hand so that each hop is
 * checked against UpdateUrlPolicy and, for hops away from the chain's start, against what the host
 * names resolve to. start() arms a whole-transfer deadline and a stall watch on the Scheduler.
 * get() then checks the address, checkAddresses() resolves names when needed, and send() issues
 * the request. readBody() streams each chunk into the sink under a byte limit, and replyFinished()
 * turns the reply into a redirect, an error or success. Every ending goes through finish(), which
 * calls abort() to cancel timers and drop the reply; the done_ flag then keeps later callbacks and
 * a second finished() out.
 */
#include "platform/updater/HttpsTransfer.h"

#include "platform/updater/ChainTrust.h"
#include "platform/updater/UpdateUrlPolicy.h"

#include <QDateTime>
#include <QHostInfo>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

#include <algorithm>

namespace vellaro {

namespace {

// Gives 0 when the reply carries no HTTP status, such as a connection that never got an answer,
// since toInt() of an invalid attribute is 0.
int statusOf(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool isRedirect(int status) {
    // Only these statuses are followed; 300 or 304 falls through to replyFinished's status check
    // and ends as an error.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The default resolver: Qt calls the lambda in context's thread and drops it if context is
// destroyed first, which matches the Resolver contract.
void lookUp(const QString& host, QObject* context,
            std::function<void(const QList<QHostAddress>&)> done) {
    // Qt's own connection reuses this lookup from its cache.
    QHostInfo::lookupHost(
        host, context, [done = std::move(done)](const QHostInfo& info) { done(info.addresses()); });
}

// Date failures are set apart so that the untrusted-chain message lists only the other reasons.
bool isDateError(const QSslError& error) {
    return error.error() == QSslError::CertificateExpired ||
           error.error() == QSslError::CertificateNotYetValid;
}

// Why the handshake refused the server, in words that help; empty when
// Qt's own reason says it as well (another name than the server's).
QString handshakeMessage(const QList<QSslError>& errors, const QList<QSslCertificate>& chain,
                         const QList<QSslCertificate>& extraCaCertificates) {
    // A name mismatch yields empty, so the caller falls back to the unreachable message carrying
    // Qt's own errorString.
    const bool otherName = std::any_of(errors.begin(), errors.end(), [](const QSslError& e) {
        return e.error() == QSslError::HostNameMismatch;
    });
    if (errors.isEmpty() || otherName)
        return {};
    // OpenSSL names a chain it cannot build with the clock far off (an
    // issuer that has "expired" is never found), not the clock: whether the
    // chain holds apart from its dates decides.
    if (!ChainTrust::apartFromDates(chain, QSslConfiguration::systemCaCertificates() +
                                               extraCaCertificates)) {
        // Reasons are collected without repeats, since several certificates in one chain can fail
        // the same way; date errors are left out because the chain fails apart from them.
        QStringList reasons;
        for (const QSslError& error : errors) {
            if (!isDateError(error) && !reasons.contains(error.errorString()))
                reasons << error.errorString();
        }
        // When every error was a date error, the sentence without reasons is used.
        return reasons.isEmpty() ? QStringLiteral("The update server's certificate is not trusted.")
                                 : QStringLiteral("The update server's certificate is not "
                                                  "trusted: %1.")
                                       .arg(reasons.join(QStringLiteral("; ")));
    }
    // Reached only when the chain holds apart from its dates, so a certificate outside its
    // validity window points at the clock.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const bool disagrees = std::any_of(chain.begin(), chain.end(), [&](const QSslCertificate& c) {
        return !c.isNull() && (now < c.effectiveDate() || now > c.expiryDate());
    });
    // No certificate outside its dates means the handshake failed for some other reason, and the
    // generic message is used.
    if (!disagrees)
        return {};
    return QStringLiteral("The update server's certificate is not valid on %1 (UTC): this "
                          "computer's clock may be wrong.")
        .arg(now.toString(QStringLiteral("yyyy-MM-dd")));
}

// An empty lookup is not local, so a target that resolves to nothing is still sent and fails on
// connecting.
bool anyLocal(const QList<QHostAddress>& addresses) {
    return std::any_of(addresses.begin(), addresses.end(), &UpdateUrlPolicy::isLocal);
}

// An empty list is not all-local, so an origin that does not resolve never lets a chain reach
// local targets.
bool allLocal(const QList<QHostAddress>& addresses) {
    return !addresses.isEmpty() &&
           std::all_of(addresses.begin(), addresses.end(), &UpdateUrlPolicy::isLocal);
}

} // namespace

// The network manager, scheduler and sink are held by reference and must outlive the transfer;
// resolve_ starts as the system lookup until setResolver replaces it.
HttpsTransfer::HttpsTransfer(QNetworkAccessManager& network, Scheduler& scheduler, QIODevice& sink,
                             Limits limits, const QList<QSslCertificate>& extraCaCertificates,
                             QObject* parent)
    : QObject(parent), network_(network), scheduler_(scheduler), sink_(sink), limits_(limits),
      extraCaCertificates_(extraCaCertificates), resolve_(&lookUp) {}

// abort() sets done_, cancels the timers and disconnects the reply, so no callback reaches a
// destroyed transfer.
HttpsTransfer::~HttpsTransfer() {
    abort();
}

void HttpsTransfer::start(const QUrl& url, const QUrl& chainStart) {
    // The deadline counts from start and covers every redirect hop; its id is zeroed before
    // finish() so that abort() does not cancel a task that has already run.
    deadlineTask_ = scheduler_.schedule(limits_.deadline, [this] {
        deadlineTask_ = 0;
        finish(QStringLiteral("The update server took too long to answer."));
    });
    // Activity starts now, so the first stall check fires after a full stallTimeout even if no
    // byte has arrived yet.
    lastActivity_ = scheduler_.now();
    watchForStall(stallTimeout);
    // Without an explicit chainStart, the first URL is the chain's origin, and every later hop is
    // judged against it.
    chainStart_ = chainStart.isEmpty() ? url : chainStart;
    get(url);
}

void HttpsTransfer::get(const QUrl& url) {
    // redirects_ tells a refused first address apart from a refused redirect target, which picks
    // the message.
    if (!UpdateUrlPolicy::allows(url, chainStart_)) {
        const QString message =
            redirects_ == 0
                ? QStringLiteral("Updates are only fetched over HTTPS (refused %1).")
                      .arg(url.toString())
                : QStringLiteral("The update server redirected to an address that is not "
                                 "HTTPS (%1).")
                      .arg(url.toString());
        // Deferred to the event loop, so finished() is never emitted from inside start() or
        // replyFinished().
        QTimer::singleShot(0, this, [this, message] { finish(message); });
        return;
    }
    // Only the exact start URL skips the lookup; another path on the same host is still resolved.
    if (url == chainStart_)
        send(url);
    else
        checkAddresses(url);
}

void HttpsTransfer::setResolver(Resolver resolve) {
    resolve_ = std::move(resolve);
}

void HttpsTransfer::checkAddresses(const QUrl& url) {
    // Each check takes a new number, and a callback whose number is stale or that arrives after
    // done_ returns at once, so an aborted or superseded lookup cannot send a request.
    const quint64 lookup = ++lookup_;
    const auto current = [this, lookup] { return !done_ && lookup == lookup_; };
    resolve_(chainStart_.host(), this, [this, url, current](const QList<QHostAddress>& origin) {
        if (!current())
            return;
        // A chain that started here may stay here (tests, local mirrors).
        if (allLocal(origin)) {
            send(url);
            return;
        }
        // The target is resolved only when the origin is not wholly local; a single local address
        // among its results refuses it, so a name resolving to one local and one public address is
        // refused.
        resolve_(url.host(), this, [this, url, current](const QList<QHostAddress>& target) {
            if (!current())
                return;
            if (!anyLocal(target)) {
                send(url);
                return;
            }
            finish(redirects_ == 0
                       ? QStringLiteral("The update feed named an address on this computer or "
                                        "its local network (%1).")
                             .arg(url.toString())
                       : QStringLiteral("The update server redirected to an address on this "
                                        "computer or its local network (%1).")
                             .arg(url.toString()));
        });
    });
}

void HttpsTransfer::send(const QUrl& url) {
    QNetworkRequest request(url);
    // Qt's own following misreads a chain of redirects; each hop is checked here.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Always going to the network keeps a cached response from standing in for the server's
    // current feed or package.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // The extra authorities are added to a copy of the default configuration, so the system's
    // trusted roots stay in use beside them.
    if (!extraCaCertificates_.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(extraCaCertificates_);
        request.setSslConfiguration(tls);
    }
    // Cleared for each hop, so a handshake message describes only this request's errors.
    sslErrors_.clear();
    peerChain_.clear();
    reply_ = network_.get(request);
    // Both headers and body data count as activity for the stall watch; readyRead is connected
    // twice, first to note activity and then to readBody.
    const auto active = [this] { lastActivity_ = scheduler_.now(); };
    connect(reply_, &QNetworkReply::metaDataChanged, this, active);
    connect(reply_, &QNetworkReply::readyRead, this, active);
    connect(reply_, &QNetworkReply::readyRead, this, &HttpsTransfer::readBody);
    connect(reply_, &QNetworkReply::finished, this, &HttpsTransfer::replyFinished);
    // The peer chain is captured here while the reply still holds it; replyFinished reads it only
    // after a failed handshake.
    connect(reply_, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        sslErrors_ = errors;
        peerChain_ =
            reply_ ? reply_->sslConfiguration().peerCertificateChain() : QList<QSslCertificate>();
    });
}

void HttpsTransfer::replyFinished() {
    // A finished signal that arrives after the transfer ended, or for a reply already released,
    // does nothing.
    if (done_ || !reply_)
        return;
    // Bytes still buffered are drained first, and readBody can itself finish on the size limit or
    // a write failure, hence the second check of done_.
    readBody();
    if (done_)
        return;
    // Redirect statuses are kept out of this branch so that they reach the redirect handling even
    // when the reply reports an error.
    if (reply_->error() != QNetworkReply::NoError && !isRedirect(statusOf(*reply_))) {
        const QString handshake =
            reply_->error() == QNetworkReply::SslHandshakeFailedError
                ? handshakeMessage(sslErrors_, peerChain_, extraCaCertificates_)
                : QString();
        finish(!handshake.isEmpty() ? handshake
                                    : QStringLiteral("The update server could not be reached: %1")
                                          .arg(reply_->errorString()));
        return;
    }
    const int status = statusOf(*reply_);
    if (isRedirect(status)) {
        const QUrl target = reply_->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        // A redirect status without a target cannot be followed, so it ends like any other
        // unexpected status.
        if (target.isEmpty()) {
            finish(QStringLiteral("The update server answered with status %1.").arg(status));
            return;
        }
        // redirects_ counts hops: with maximumRedirects at 5, the sixth redirect ends the transfer
        // and its target is never fetched.
        if (++redirects_ > maximumRedirects) {
            finish(QStringLiteral("The update server answered with too many redirects."));
            return;
        }
        // A relative target resolves against the URL this reply came from, not against the chain's
        // start.
        const QUrl next = reply_->url().resolved(target);
        // The old reply is disconnected before it is released, so its own signals cannot run
        // readBody or replyFinished during the next hop.
        reply_->disconnect(this);
        reply_->deleteLater();
        reply_.clear();
        get(next);
        return;
    }
    // Only 200 counts as success; any other final status, 204 or 206 included, is an error.
    if (status != 200) {
        finish(QStringLiteral("The update server answered with status %1.").arg(status));
        return;
    }
    // An empty error tells listeners that the whole body arrived.
    finish(QString());
}

void HttpsTransfer::readBody() {
    if (done_ || !reply_)
        return;
    const QByteArray chunk = reply_->readAll();
    // A redirect's own body is not the document.
    if (chunk.isEmpty() || isRedirect(statusOf(*reply_)))
        return;
    // total_ adds up across hops, but redirect bodies were skipped above, so only the document
    // counts. With maximumBytes at 1000, chunks of 600 and then 500 end the transfer on the second
    // one, before it is written.
    total_ += chunk.size();
    if (total_ > limits_.maximumBytes) {
        finish(QStringLiteral("The update server sent more than expected."));
        return;
    }
    // A short write (the disk filled up) is retried, so the one that fails says why.
    for (qint64 written = 0; written < chunk.size();) {
        const qint64 more = sink_.write(chunk.constData() + written, chunk.size() - written);
        if (more <= 0) {
            finish(QStringLiteral("The update could not be saved: %1").arg(sink_.errorString()));
            return;
        }
        written += more;
    }
    // received() reports only chunks that were written to the sink in full.
    Q_EMIT received(chunk.size());
}

void HttpsTransfer::watchForStall(Scheduler::Duration delay) {
    // The watch reschedules itself for the quiet time still left instead of polling: with
    // stallTimeout at 30 s and the last activity 12 s before a check, the next check comes 18 s
    // later.
    stallTask_ = scheduler_.schedule(delay, [this] {
        stallTask_ = 0;
        const Scheduler::Duration quiet = scheduler_.now() - lastActivity_;
        if (quiet >= stallTimeout)
            finish(QStringLiteral("The update server stopped answering."));
        else
            watchForStall(stallTimeout - quiet);
    });
}

// Safe to repeat: done_ is set first so queued callbacks do nothing, and each timer id is zeroed
// as it is cancelled.
void HttpsTransfer::abort() {
    done_ = true;
    // Once stopped, the scheduler is not touched again: a transfer deleted
    // later may outlive it.
    for (Scheduler::TaskId* task : {&stallTask_, &deadlineTask_}) {
        if (*task != 0)
            scheduler_.cancel(std::exchange(*task, 0));
    }
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
        reply_.clear();
    }
}

// The done_ guard limits finished() to one emission, and abort() runs before it, so the transfer
// is already stopped when slots run.
void HttpsTransfer::finish(const QString& error) {
    if (done_)
        return;
    abort();
    Q_EMIT finished(error);
}

} // namespace vellaro
