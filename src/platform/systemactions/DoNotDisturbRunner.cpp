/*
 * Finds which notification server runs and switches its Do Not Disturb. Each toggle asks the bus
 * afresh. It first calls NameHasOwner for org.gnome.Shell and, only without a true answer,
 * GetServerInformation on org.freedesktop.Notifications, whose name and vendor pick xfce or dunst.
 * The result is stored in backend_, with onBackendChanged_ run on a change, and then the matching
 * switch runs. Failing paths of a toggle end in needsSetup(). Asynchronous callbacks are wrapped
 * in whileAlive, so replies and exits that arrive after destruction do nothing.
 */
#include "platform/systemactions/DoNotDisturbRunner.h"

#include "platform/session/GSettings.h"
#include "platform/systemactions/ActionsLog.h"
#include "platform/systemactions/DBusCall.h"
#include "platform/systemactions/ToolLauncher.h"

#include <QDBusServiceWatcher>

namespace vellaro {

namespace {

constexpr int serverTimeoutMs = 1000;
const QString notificationsSchema = QStringLiteral("org.gnome.desktop.notifications");
const QString bannersKey = QStringLiteral("show-banners");
const QString xfconf = QStringLiteral("xfconf-query");
const QStringList xfceProperty{QStringLiteral("-c"), QStringLiteral("xfce4-notifyd"),
                               QStringLiteral("-p"), QStringLiteral("/do-not-disturb")};

} // namespace

// bus_ is declared before serverWatch_, so it is already initialised when the watcher is given it.
DoNotDisturbRunner::DoNotDisturbRunner(QDBusConnection bus, const ToolLauncher& launcher)
    : bus_(std::move(bus)), launcher_(launcher),
      serverWatch_(
          std::make_unique<QDBusServiceWatcher>(QStringLiteral("org.freedesktop.Notifications"),
                                                bus_, QDBusServiceWatcher::WatchForOwnerChange)) {
    // An owner change of either name, whether appearing, vanishing or being replaced, identifies
    // the server again.
    serverWatch_->addWatchedService(QStringLiteral("org.gnome.Shell"));
    // The watcher is the connection's context and is owned by the runner, so the lambda never runs
    // after `this` is gone.
    QObject::connect(serverWatch_.get(), &QDBusServiceWatcher::serviceOwnerChanged,
                     serverWatch_.get(), [this] { identifyServer(); });
}

DoNotDisturbRunner::~DoNotDisturbRunner() = default;

// Matching is a case-insensitive substring test on either field. Xfce is tested first, so a server
// mentioning both is treated as xfce. For example "xfce4-notifyd" gives xfce and a vendor "Dunst"
// gives dunst. Any other server gives none.
std::optional<DoNotDisturbRunner::Backend> DoNotDisturbRunner::backendFor(const QString& name,
                                                                          const QString& vendor) {
    const auto is = [&](const char* text) {
        return name.contains(QLatin1String(text), Qt::CaseInsensitive) ||
               vendor.contains(QLatin1String(text), Qt::CaseInsensitive);
    };
    if (is("Xfce"))
        return Backend::xfce;
    if (is("dunst"))
        return Backend::dunst;
    return std::nullopt;
}

QString DoNotDisturbRunner::supportedServersText() {
    return QStringLiteral("Vellaro can switch Do Not Disturb of GNOME Shell, of the Xfce "
                          "notification daemon (xfce4-notifyd) and of dunst. No notification "
                          "server it knows answered; switch Do Not Disturb in your desktop's "
                          "notification settings instead.");
}

std::optional<QString> DoNotDisturbRunner::backendName() const {
    if (!backend_)
        return std::nullopt;
    switch (*backend_) {
    case Backend::gnome:
        return QStringLiteral("GNOME");
    case Backend::xfce:
        return QStringLiteral("Xfce");
    case Backend::dunst:
        return QStringLiteral("dunst");
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

void DoNotDisturbRunner::identifyServer() {
    // The answer is dropped: the call is made for remember(), which updates backendName() and
    // notifies.
    askServer([](std::optional<Backend>) {});
}

void DoNotDisturbRunner::toggle() {
    askServer([this](std::optional<Backend> backend) {
        if (backend)
            toggle(*backend);
        else
            needsSetup();
    });
}

// NameHasOwner returns a boolean. An error, a time-out, an empty reply or false all fall through
// to asking the notification server.
void DoNotDisturbRunner::askServer(std::function<void(std::optional<Backend>)> answer) {
    QDBusMessage shell = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    shell << QStringLiteral("org.gnome.Shell");
    callAsync(bus_, shell, serverTimeoutMs, whileAlive([this, answer](const QDBusMessage& reply) {
                  const QVariantList fields = reply.arguments();
                  if (reply.type() == QDBusMessage::ReplyMessage && !fields.isEmpty() &&
                      fields.constFirst().toBool()) {
                      // Remembered before answering, so onBackendChanged_ runs before the toggle
                      // itself.
                      remember(Backend::gnome);
                      answer(Backend::gnome);
                      return;
                  }
                  askNotificationServer(answer);
              }));
}

void DoNotDisturbRunner::askNotificationServer(std::function<void(std::optional<Backend>)> answer) {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetServerInformation"));
    callAsync(bus_, call, serverTimeoutMs, whileAlive([this, answer](const QDBusMessage& reply) {
                  const QVariantList fields = reply.arguments();
                  // Without both the name and vendor fields this counts as no server, and the
                  // remembered backend is cleared.
                  if (reply.type() != QDBusMessage::ReplyMessage || fields.size() < 2) {
                      qCInfo(lcActions, "No notification server answered: %s",
                             qUtf8Printable(reply.errorMessage()));
                      remember(std::nullopt);
                      answer(std::nullopt);
                      return;
                  }
                  const QString name = fields.at(0).toString();
                  const std::optional<Backend> backend = backendFor(name, fields.at(1).toString());
                  if (!backend)
                      qCInfo(lcActions, "Cannot switch Do Not Disturb of notification server %s",
                             qUtf8Printable(name));
                  remember(backend);
                  answer(backend);
              }));
}

// Only a real change notifies. The same answer repeated on every toggle does not run
// onBackendChanged_.
void DoNotDisturbRunner::remember(std::optional<Backend> backend) {
    if (backend == backend_)
        return;
    backend_ = backend;
    // The callback is copied before it runs, so it may replace itself through setOnBackendChanged
    // without destroying the function being run.
    if (auto changed = onBackendChanged_)
        changed();
}

void DoNotDisturbRunner::toggle(Backend backend) {
    switch (backend) {
    case Backend::gnome: {
        // show-banners on means Do Not Disturb is off, so the stored value is inverted. A missing
        // key and a failed write both end in needsSetup.
        const std::optional<bool> banners = GSettings::boolean(notificationsSchema, bannersKey);
        if (!banners || !GSettings::setBoolean(notificationsSchema, bannersKey, !*banners)) {
            qCWarning(lcActions, "Could not switch Do Not Disturb: %s %s is missing or read-only",
                      qUtf8Printable(notificationsSchema), qUtf8Printable(bannersKey));
            needsSetup();
        }
        return;
    }
    case Backend::xfce:
        toggleXfce();
        return;
    case Backend::dunst:
        // dunstctl flips the paused state itself. Any non-zero status is reported through
        // needsSetup.
        launcher_.launch(QStringLiteral("dunstctl"),
                         {QStringLiteral("set-paused"), QStringLiteral("toggle")},
                         whileAlive([this](int status) {
                             if (status == 0)
                                 return;
                             qCWarning(lcActions, "dunstctl failed (status %d)", status);
                             needsSetup();
                         }));
        return;
    }
}

void DoNotDisturbRunner::toggleXfce() {
    // Checked before launching, so a missing tool is reported at once instead of through a failed
    // exit.
    if (!launcher_.has(xfconf)) {
        qCWarning(lcActions, "Could not switch Do Not Disturb: xfconf-query is not installed");
        needsSetup();
        return;
    }
    // The property exists only once it was set: a failed toggle creates it on.
    launcher_.launch(
        xfconf, xfceProperty + QStringList{QStringLiteral("-T")}, whileAlive([this](int status) {
            if (status == 0)
                return;
            launcher_.launch(xfconf,
                             xfceProperty + QStringList{QStringLiteral("-n"), QStringLiteral("-t"),
                                                        QStringLiteral("bool"),
                                                        QStringLiteral("-s"),
                                                        QStringLiteral("true")},
                             whileAlive([this](int created) {
                                 if (created == 0)
                                     return;
                                 qCWarning(lcActions, "xfconf-query failed (status %d)", created);
                                 needsSetup();
                             }));
        }));
}

void DoNotDisturbRunner::openNotificationSettings() const {
    // The order is the preference: only the first program the launcher has is started. When none
    // is found the call only logs and does not call needsSetup.
    const std::vector<QStringList> candidates{
        {QStringLiteral("gnome-control-center"), QStringLiteral("notifications")},
        {QStringLiteral("systemsettings"), QStringLiteral("kcm_notifications")},
        {QStringLiteral("xfce4-notifyd-config")},
    };
    for (const QStringList& command : candidates) {
        if (launcher_.has(command.front())) {
            launcher_.launch(command.front(), command.mid(1));
            return;
        }
    }
    qCInfo(lcActions, "No notification settings program found to open");
}

void DoNotDisturbRunner::needsSetup() const {
    // Copied before it runs, so the callback may replace itself safely.
    if (auto callback = onNeedsSetup_)
        callback();
}

} // namespace vellaro
