/*
 * Reports the desktop's colour scheme and whether motion should be reduced, emitting changed only
 * when either value actually changes. The colour scheme comes from the desktop portal's Settings
 * interface: first ReadOne, then Read on portals that lack it, with later changes arriving through
 * SettingChanged. Until the portal answers, colorScheme is worked out from the palette's
 * lightness. Reduced motion starts from a single "gsettings get" of GNOME's enable-animations key,
 * run with a time-out, and later follows the portal's change signal for that key. ofDesktop builds
 * an instance with no bus and attaches one only once SessionBus says it answers.
 */
#include "platform/session/PortalAppearance.h"

#include "platform/dbus/SessionBus.h"
#include "platform/files/PathLanes.h"
#include "platform/session/ChildEnvironment.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPalette>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>

namespace vellaro {

namespace {

Q_LOGGING_CATEGORY(lcAppearance, "vellaro.appearance")

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString enableAnimationsKey = QStringLiteral("enable-animations");

// Read() of older portals wraps the value in one more variant.
QVariant unwrapped(QVariant value) {
    // Each QDBusVariant layer is peeled off, and a QDBusArgument that still holds a variant is
    // demarshalled and unwrapped again, so any depth of nesting ends in the plain value.
    while (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        QDBusVariant inner;
        value.value<QDBusArgument>() >> inner;
        return unwrapped(inner.variant());
    }
    return value;
}

} // namespace

std::unique_ptr<PortalAppearance> PortalAppearance::ofDesktop(Scheduler& scheduler) {
    // The palette answers until the bus does; start-up never waits for it.
    auto desktop = std::make_unique<PortalAppearance>(QDBusConnection(QString()),
                                                      QStringLiteral("gsettings"), scheduler);
    PortalAppearance* appearance = desktop.get();
    SessionBus::whenAnswering(
        appearance, [appearance](const QDBusConnection& bus) { appearance->useBus(bus); });
    return desktop;
}

PortalAppearance::PortalAppearance(const QDBusConnection& bus, const QString& gsettings,
                                   Scheduler& scheduler, QObject* parent)
    : Appearance(parent), bus_(bus), scheduler_(scheduler) {
    if (bus.isConnected())
        useBus(bus);
    if (!gsettings.isEmpty())
        readEnableAnimations(gsettings);
}

void PortalAppearance::useBus(const QDBusConnection& bus) {
    bus_ = bus;
    // The subscription is made before the first read, so a change sent after that read is not
    // missed.
    bus_.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                 this, SLOT(settingChanged(QString, QString, QDBusVariant)));
    readColorScheme(QStringLiteral("ReadOne"));
}

ColorScheme PortalAppearance::colorScheme() const {
    if (portalScheme_)
        return *portalScheme_;
    if (!qGuiApp)
        return ColorScheme::light;
    const QPalette palette = QGuiApplication::palette();
    // For a dark palette, for example Window lightness 40 against WindowText 220, the window is
    // darker than its text and dark is returned.
    return palette.color(QPalette::Window).lightness() <
                   palette.color(QPalette::WindowText).lightness()
               ? ColorScheme::dark
               : ColorScheme::light;
}

void PortalAppearance::readColorScheme(const QString& method) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    message << appearanceNamespace << colorSchemeKey;
    // The watcher is a child of this object, so it is freed with it if no reply ever comes;
    // otherwise colorSchemeRead frees it.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher* call) { colorSchemeRead(call, method); });
}

void PortalAppearance::colorSchemeRead(QDBusPendingCallWatcher* call, const QString& method) {
    call->deleteLater();
    const QDBusMessage reply = call->reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // Portals before version 2 of the interface only have Read().
        if (method == QStringLiteral("ReadOne") &&
            reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")) {
            readColorScheme(QStringLiteral("Read"));
            return;
        }
        qCDebug(lcAppearance) << "No colour scheme from the portal:" << reply.errorMessage();
        return;
    }
    if (!reply.arguments().isEmpty())
        setPortalScheme(reply.arguments().constFirst());
}

void PortalAppearance::settingChanged(const QString& nameSpace, const QString& key,
                                      const QDBusVariant& value) {
    if (nameSpace == appearanceNamespace && key == colorSchemeKey)
        setPortalScheme(value.variant());
    else if (nameSpace == gnomeInterface && key == enableAnimationsKey)
        setReduceMotion(!unwrapped(value.variant()).toBool());
}

void PortalAppearance::setPortalScheme(const QVariant& value) {
    // 0: no preference, 1: prefer dark, 2: prefer light.
    std::optional<ColorScheme> scheme;
    // For example 1 gives dark; 0 or any value not listed gives no preference, and colorScheme
    // goes back to the palette.
    switch (unwrapped(value).toUInt()) {
    case 1:
        scheme = ColorScheme::dark;
        break;
    case 2:
        scheme = ColorScheme::light;
        break;
    default:
        break;
    }
    if (scheme == portalScheme_)
        return;
    portalScheme_ = scheme;
    Q_EMIT changed();
}

void PortalAppearance::readEnableAnimations(const QString& gsettings) {
    // A name containing '/' is taken as a path and started as it is; a bare name must first be
    // looked up on PATH.
    if (gsettings.contains(QLatin1Char('/'))) {
        startEnableAnimations(gsettings);
        return;
    }
    // Qt would search PATH here, on the main thread, and a folder on PATH may
    // sit on a mount that stopped answering: the search runs on a lane.
    pathLanes().run(
        gsettings, this, [gsettings] { return QStandardPaths::findExecutable(gsettings); },
        [this](const QString& program) {
            // A program not found on PATH leaves reduceMotion at its current value.
            if (!program.isEmpty())
                startEnableAnimations(program);
        });
}

void PortalAppearance::startEnableAnimations(const QString& gsettings) {
    auto* process = new QProcess(this);
    // The process goes with this object, which may go before the time-out.
    const QPointer<QProcess> guarded(process);
    const Scheduler::TaskId deadline =
        scheduler_.schedule(std::chrono::milliseconds(timeoutMs), [guarded] {
            if (guarded)
                guarded->kill();
        });
    // Shared by both endings: it cancels the deadline and frees the process once its signals are
    // done.
    auto finish = [this, process, deadline] {
        scheduler_.cancel(deadline);
        process->deleteLater();
    };
    connect(process, &QProcess::finished, this,
            [this, process, finish](int code, QProcess::ExitStatus status) {
                finish();
                // A missing schema or key fails; then nothing is known and motion stays on.
                if (status == QProcess::NormalExit && code == 0)
                    setReduceMotion(process->readAllStandardOutput().trimmed() == "false");
            });
    connect(process, &QProcess::errorOccurred, this, [finish](QProcess::ProcessError error) {
        // Only FailedToStart ends here, because no finished signal follows it; other errors, a
        // crash or the kill at the deadline included, are followed by finished, which already
        // calls finish.
        if (error == QProcess::FailedToStart)
            finish();
    });
    process->setProcessEnvironment(ChildEnvironment::fromSystem());
    process->start(gsettings, {QStringLiteral("get"), gnomeInterface, enableAnimationsKey});
}

void PortalAppearance::setReduceMotion(bool reduce) {
    // A repeated value emits nothing, so listeners hear only real changes.
    if (reduce == reduceMotion_)
        return;
    reduceMotion_ = reduce;
    Q_EMIT changed();
}

} // namespace vellaro
