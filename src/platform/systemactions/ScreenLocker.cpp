/*
 * Locks the screen and then confirms that it really locked. lock() first records logind's
 * LockedHint. It then asks each screen saver service in lockServices to Lock, in turn, and falls
 * back to loginctl lock-session. An accepted request starts confirmation, which asks logind, the
 * screen savers and xscreensaver-command every confirmInterval until one says locked or
 * confirmWindow runs out, when fail() reports through onFailure_. Each lock() bumps attempt_.
 * Callbacks carry a Ticket and do nothing unless their attempt is still the latest and the locker
 * still exists.
 */
#include "platform/systemactions/ScreenLocker.h"

#include "platform/systemactions/ActionsLog.h"
#include "platform/systemactions/DBusCall.h"
#include "platform/systemactions/ToolLauncher.h"

#include <QDBusVariant>
#include <array>

namespace vellaro {

namespace {

// A Lock request gets longer than a status question.
constexpr int lockTimeoutMs = 2000;
constexpr int askTimeoutMs = 1000;

struct LockService {
    const char* service;
    const char* path;
    const char* interface;
};
constexpr std::array lockServices{
    LockService{"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                "org.freedesktop.ScreenSaver"},
    LockService{"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
};

// logind's "auto" session path refers to the caller's own session.
QDBusMessage lockedHintCall() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1/session/auto"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.login1.Session") << QStringLiteral("LockedHint");
    return call;
}

// Properties.Get wraps its value in a variant, which is unwrapped here. Only a real boolean true
// counts, so a string or a number never confirms a lock.
bool answersTrue(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    QVariant value = reply.arguments().constFirst();
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace

ScreenLocker::ScreenLocker(QDBusConnection bus, QDBusConnection logindBus,
                           const ToolLauncher& launcher, Scheduler& scheduler)
    : bus_(std::move(bus)), logindBus_(std::move(logindBus)), launcher_(launcher),
      scheduler_(scheduler), self_(std::make_shared<ScreenLocker*>(this)) {}

// A pending check's lambda refers to this locker, so it must not outlive it.
ScreenLocker::~ScreenLocker() {
    if (nextCheck_)
        scheduler_.cancel(*nextCheck_);
}

QString ScreenLocker::noLockerMessage() {
    return QStringLiteral("Vellaro could not lock the screen: no screen locker is running.");
}

ScreenLocker* ScreenLocker::Ticket::current() const {
    const auto self = locker.lock();
    // self_ holds this pointer in a shared_ptr, so the weak lock fails once the locker is
    // destroyed. A matching pointer still returns nullptr when a newer lock() has bumped attempt_.
    return self && (*self)->attempt_ == attempt ? *self : nullptr;
}

void ScreenLocker::lock() {
    // Bumping the attempt silences every callback of the previous request, and its pending poll is
    // cancelled too.
    ++attempt_;
    if (nextCheck_)
        scheduler_.cancel(*nextCheck_);
    nextCheck_.reset();
    // A LockedHint that is already on says nothing of this request: only a
    // change counts.
    hintBefore_ = true;
    callAsync(logindBus_, lockedHintCall(), askTimeoutMs,
              [ticket = ticket()](const QDBusMessage& reply) {
                  ScreenLocker* self = ticket.current();
                  if (!self)
                      return;
                  // A failed query counts as off, so a later true hint is then taken as
                  // confirmation.
                  self->hintBefore_ = answersTrue(reply);
                  self->lockThroughService(0);
              });
}

// index walks lockServices in order; once past the end, loginctl is the last resort.
void ScreenLocker::lockThroughService(int index) {
    if (index >= int(lockServices.size())) {
        lockThroughLogind();
        return;
    }
    const LockService& locker = lockServices[std::size_t(index)];
    const QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(locker.service), QLatin1String(locker.path),
                                       QLatin1String(locker.interface), QStringLiteral("Lock"));
    callAsync(bus_, call, lockTimeoutMs, [ticket = ticket(), index](const QDBusMessage& reply) {
        ScreenLocker* self = ticket.current();
        if (!self)
            return;
        // Any non-error reply means the service took the request, and confirmation starts.
        if (reply.type() == QDBusMessage::ReplyMessage) {
            self->confirm();
            return;
        }
        qCDebug(lcActions, "%s did not lock: %s", lockServices[std::size_t(index)].service,
                qUtf8Printable(reply.errorMessage()));
        self->lockThroughService(index + 1);
    });
}

void ScreenLocker::lockThroughLogind() {
    const QString loginctl = QStringLiteral("loginctl");
    if (!launcher_.has(loginctl)) {
        fail();
        return;
    }
    // loginctl only passes the request on: its success says nothing yet.
    launcher_.launch(loginctl, {QStringLiteral("lock-session")}, [ticket = ticket()](int status) {
        ScreenLocker* self = ticket.current();
        if (!self)
            return;
        if (status == 0)
            self->confirm();
        else
            self->fail();
    });
}

void ScreenLocker::confirm() {
    // The deadline is set once per accepted request; later polls compare against it.
    deadline_ = scheduler_.now() + confirmWindow;
    checkLocked();
}

void ScreenLocker::checkLocked() {
    nextCheck_.reset();
    askLocked(0, [ticket = ticket()](bool locked) {
        ScreenLocker* self = ticket.current();
        if (!self)
            return;
        ScreenLocker& locker = *self;
        if (locked) {
            qCInfo(lcActions, "Screen locked");
        } else if (locker.scheduler_.now() >= locker.deadline_) {
            locker.fail();
        } else {
            // Kept so that lock() or the destructor can cancel the pending check.
            locker.nextCheck_ =
                locker.scheduler_.schedule(confirmInterval, [&locker] { locker.checkLocked(); });
        }
    });
}

// Asks logind, then each screen saver, then xscreensaver (which answers
// neither) whether the screen is locked; the first yes ends the round.
void ScreenLocker::askLocked(int index, std::function<void(bool)> answer) {
    // Index 0 is logind, indices 1 up to lockServices.size() are the screen savers' GetActive, and
    // the next index is xscreensaver. With two services that is 0, 1, 2, then 3.
    if (index > int(lockServices.size())) {
        askXScreenSaver(std::move(answer));
        return;
    }
    QDBusMessage call;
    if (index == 0) {
        call = lockedHintCall();
    } else {
        const LockService& saver = lockServices[std::size_t(index - 1)];
        call = QDBusMessage::createMethodCall(
            QLatin1String(saver.service), QLatin1String(saver.path), QLatin1String(saver.interface),
            QStringLiteral("GetActive"));
    }
    callAsync(index == 0 ? logindBus_ : bus_, call, askTimeoutMs,
              [ticket = ticket(), index, answer = std::move(answer)](const QDBusMessage& reply) {
                  ScreenLocker* self = ticket.current();
                  if (!self)
                      return;
                  // logind's hint counts only if it was off before this request. A screen saver's
                  // GetActive always counts.
                  const bool counts = index != 0 || !self->hintBefore_;
                  if (counts && answersTrue(reply))
                      answer(true);
                  else
                      self->askLocked(index + 1, answer);
              });
}

void ScreenLocker::askXScreenSaver(std::function<void(bool)> answer) {
    const QString command = QStringLiteral("xscreensaver-command");
    // Without xscreensaver-command the round ends as not locked.
    if (!launcher_.has(command)) {
        answer(false);
        return;
    }
    // "XScreenSaver 6.06: screen locked since ..." while it is locked.
    launcher_.launchReading(
        command, {QStringLiteral("-time")},
        [ticket = ticket(), answer = std::move(answer)](int status, const QByteArray& output) {
            if (!ticket.current())
                return;
            // Counts as locked only when the command exits 0 and its output says locked.
            answer(status == 0 && output.contains(" locked since"));
        });
}

void ScreenLocker::fail() const {
    qCWarning(lcActions, "No screen locker locked the screen: it is not locked");
    // Copied before it runs, so the callback may replace itself safely.
    if (auto callback = onFailure_)
        callback(noLockerMessage());
}

} // namespace vellaro
