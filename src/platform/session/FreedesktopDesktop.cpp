#include "platform/session/FreedesktopDesktop.h"

#include "platform/files/PathLanes.h"
#include "platform/session/ChildEnvironment.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

namespace vellaro {

namespace {

Q_LOGGING_CATEGORY(desktopLog, "vellaro.desktop")

constexpr int revealTimeoutMs = 2000;

// xdg-open started by us, so the program it opens gets the child environment
// (Qt's own launch would hand on how Vellaro was launched); Qt's way is the
// fallback where xdg-open cannot start. Starting it searches PATH and waits
// for the program to start, and any folder on PATH may sit on a mount that
// stopped answering: that is done on a lane, never on the main thread.
void openUrl(const QUrl& url) {
    const auto start = [url, environment = ChildEnvironment::fromSystem()] {
        QProcess opener;
        opener.setProgram(QStringLiteral("xdg-open"));
        opener.setArguments({QString::fromUtf8(url.toEncoded())});
        opener.setProcessEnvironment(environment);
        opener.setStandardInputFile(QProcess::nullDevice());
        return opener.startDetached() || QDesktopServices::openUrl(url);
    };
    pathLanes().run(
        QStringLiteral("xdg-open"), QCoreApplication::instance(), start,
        [url](bool started) {
            if (!started)
                qCWarning(desktopLog) << "Could not open" << url.toDisplayString();
        },
        [url] {
            qCWarning(desktopLog) << "Could not open" << url.toDisplayString()
                                  << "as a folder on PATH is not answering";
        });
}

} // namespace

FreedesktopDesktop::FreedesktopDesktop(QDBusConnection bus) : bus_(std::move(bus)) {}

void FreedesktopDesktop::open(const QUrl& url) {
    openUrl(url);
}

void FreedesktopDesktop::reveal(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!bus_.isConnected()) {
        open(QUrl::fromLocalFile(folder));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, revealTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folder](QDBusPendingCallWatcher* w) {
                         if (w->isError())
                             openUrl(QUrl::fromLocalFile(folder));
                         w->deleteLater();
                     });
}

} // namespace vellaro
