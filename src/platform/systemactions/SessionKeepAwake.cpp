/*
 * Holds one inhibition through a fallback chain: portal, then screen saver, then GNOME session
 * manager, then X screen saver suspension. Each D-Bus refusal moves on to the next. A logind idle
 * inhibitor is requested alongside, on its own bus. Callers of hold() that arrive while a hold is
 * pending are queued and all told the outcome by finishHold. holdNumber_ and a weak self pointer
 * let late D-Bus replies tell whether the hold they answer still exists.
 */
#include "platform/systemactions/SessionKeepAwake.h"

#include "platform/systemactions/ActionsLog.h"
#include "platform/systemactions/DBusCall.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <array>

namespace vellaro {

namespace {

// Each Inhibit call gives up after this many milliseconds, so a silent service moves the chain on
// instead of stalling it.
constexpr int inhibitTimeoutMs = 2000;
const QString reason = QStringLiteral("Keep Awake");
// Suspend (4) and idle (8), for the portal and GNOME's session manager alike.
constexpr uint suspendAndIdle = 4 | 8;

// The D-Bus destination and the method that gives the inhibition back, one per bus service.
struct InhibitService {
    const char* service;
    const char* path;
    const char* interface;
    const char* release;
};
// The order here is the fallback order, and values index inhibitServices. xScreenSaver equals the
// array's size and is handled before any lookup.
enum Method { portal, screenSaver, sessionManager, xScreenSaver };
constexpr std::array inhibitServices{
    InhibitService{"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                   "org.freedesktop.portal.Inhibit", "Close"},
    InhibitService{"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                   "org.freedesktop.ScreenSaver", "UnInhibit"},
    InhibitService{"org.gnome.SessionManager", "/org/gnome/SessionManager",
                   "org.gnome.SessionManager", "Uninhibit"},
};

QDBusMessage inhibitCall(int method) {
    const InhibitService& s = inhibitServices[std::size_t(method)];
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(s.service), QLatin1String(s.path),
                                       QLatin1String(s.interface), QStringLiteral("Inhibit"));
    // Each service expects its own argument list for Inhibit.
    switch (method) {
    case portal:
        call << QString() << suspendAndIdle << QVariantMap{{QStringLiteral("reason"), reason}};
        break;
    case screenSaver:
        call << QStringLiteral("Vellaro") << reason;
        break;
    // GNOME's session manager; xScreenSaver never reaches this function.
    default:
        call << QStringLiteral("org.vellaro.Vellaro") << uint(0) << reason << suspendAndIdle;
        break;
    }
    return call;
}

} // namespace

SessionKeepAwake::SessionKeepAwake(QDBusConnection bus, QDBusConnection logindBus)
    : bus_(std::move(bus)), logindBus_(std::move(logindBus)),
      self_(std::make_shared<SessionKeepAwake*>(this)) {
    // The weak pointer makes the quit handler do nothing if this object was destroyed first.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app,
                         [weak = std::weak_ptr<SessionKeepAwake*>(self_)] {
                             if (auto self = weak.lock())
                                 (*self)->release();
                         });
}

SessionKeepAwake::~SessionKeepAwake() {
    release();
}

QString SessionKeepAwake::holder() const {
    if (!held_)
        return {};
    if (held_->method == xScreenSaver)
        return QStringLiteral("X screen saver");
    return QLatin1String(inhibitServices[std::size_t(held_->method)].service);
}

// If a hold already exists, done is answered at once. Otherwise done joins the queue, and only the
// first caller starts the chain.
void SessionKeepAwake::hold(std::function<void(bool)> done) {
    if (held_) {
        if (done)
            done(true);
        return;
    }
    waiting_.push_back(std::move(done));
    if (holding_)
        return;
    holding_ = true;
    // Bumped before inhibitLogind captures it, so only replies for this attempt are kept.
    ++holdNumber_;
    inhibitLogind();
    tryMethod(portal);
}

void SessionKeepAwake::inhibitLogind() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("idle") << QStringLiteral("Vellaro") << reason
         << QStringLiteral("block");
    callAsync(logindBus_, call, inhibitTimeoutMs,
              [weak = std::weak_ptr<SessionKeepAwake*>(self_),
               number = holdNumber_](const QDBusMessage& reply) {
                  const auto self = weak.lock();
                  if (!self)
                      return;
                  SessionKeepAwake& keepAwake = **self;
                  const QVariant answer =
                      reply.arguments().isEmpty() ? QVariant() : reply.arguments().constFirst();
                  if (reply.type() != QDBusMessage::ReplyMessage ||
                      !answer.canConvert<QDBusUnixFileDescriptor>()) {
                      qCDebug(lcActions, "logind did not inhibit: %s",
                              qUtf8Printable(reply.errorMessage()));
                      return;
                  }
                  // The hold ended before logind answered: the descriptor
                  // closes here, and the inhibitor with it.
                  if (number != keepAwake.holdNumber_ || (!keepAwake.held_ && !keepAwake.holding_))
                      return;
                  // Holding the descriptor keeps logind's inhibitor alive; dropHold resets it,
                  // which ends the inhibitor.
                  keepAwake.logindInhibitor_ = answer.value<QDBusUnixFileDescriptor>();
                  qCInfo(lcActions, "Keep Awake also holds logind's idle inhibitor");
              });
}

void SessionKeepAwake::dropHold() {
    held_.reset();
    logindInhibitor_.reset();
    // Invalidates any logind reply still in flight for the ended hold.
    ++holdNumber_;
}

void SessionKeepAwake::tryMethod(int method) {
    // The last resort is synchronous: it either suspends the X screen saver now or the whole chain
    // fails.
    if (method == xScreenSaver) {
        if (screenSaver_.suspend())
            held_ = Held{xScreenSaver, {}};
        finishHold(held_.has_value());
        return;
    }
    std::weak_ptr<SessionKeepAwake*> weak = self_;
    callAsync(
        bus_, inhibitCall(method), inhibitTimeoutMs, [weak, method](const QDBusMessage& reply) {
            auto self = weak.lock();
            if (!self)
                return;
            SessionKeepAwake& keepAwake = **self;
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                qCDebug(lcActions, "%s did not inhibit: %s",
                        inhibitServices[std::size_t(method)].service,
                        qUtf8Printable(reply.errorMessage()));
                // An error, a timeout or an empty reply all fall through to the next service.
                // Portal failing leads to the screen saver, and session manager failing leads to
                // X.
                keepAwake.tryMethod(method + 1);
                return;
            }
            const QVariant answer = reply.arguments().constFirst();
            // The portal answers with a request object path, kept as a string for release(); the
            // others answer with a cookie passed back as is.
            keepAwake.held_ =
                Held{method,
                     method == portal ? QVariant(answer.value<QDBusObjectPath>().path()) : answer};
            // The service losing its bus name would take our inhibition with it, so ownership
            // changes are watched.
            keepAwake.watch(QLatin1String(inhibitServices[std::size_t(method)].service));
            keepAwake.finishHold(true);
        });
}

void SessionKeepAwake::finishHold(bool held) {
    holding_ = false;
    if (held)
        qCInfo(lcActions, "Keep Awake held through %s", qUtf8Printable(holder()));
    else
        dropHold();
    // The queue is moved out first, so a callback that calls hold() again starts a fresh queue.
    const auto waiting = std::move(waiting_);
    waiting_.clear();
    for (const auto& done : waiting) {
        if (done)
            done(held);
    }
}

void SessionKeepAwake::watch(const QString& service) {
    watcher_ = std::make_unique<QDBusServiceWatcher>(service, bus_,
                                                     QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(
        watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, watcher_.get(), [this] {
            // Its owner went away or changed: our inhibition went with it.
            qCInfo(lcActions, "%s went away: Keep Awake is off", qUtf8Printable(holder()));
            dropHold();
            // The watcher is the sender of the signal being handled, so it is deleted later rather
            // than reset here.
            watcher_.release()->deleteLater();
            ended();
        });
}

void SessionKeepAwake::release() {
    if (!held_)
        return;
    // Copied before dropHold clears held_, since the token is still needed to build the release
    // call.
    const Held held = *held_;
    dropHold();
    watcher_.reset();
    if (held.method == xScreenSaver) {
        screenSaver_.resume();
        return;
    }
    const InhibitService& s = inhibitServices[std::size_t(held.method)];
    QDBusMessage call;
    // The portal inhibition is closed through its request object, whose path is the stored handle.
    if (held.method == portal) {
        call = QDBusMessage::createMethodCall(QLatin1String(s.service), held.token.toString(),
                                              QStringLiteral("org.freedesktop.portal.Request"),
                                              QLatin1String(s.release));
    } else {
        call = QDBusMessage::createMethodCall(QLatin1String(s.service), QLatin1String(s.path),
                                              QLatin1String(s.interface), QLatin1String(s.release));
        call << held.token;
    }
    // Sent without waiting for a reply, so release() returns at once even on quit.
    bus_.send(call);
}

} // namespace vellaro
