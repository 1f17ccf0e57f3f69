/*
 * Posts each set-aside path once, until setPoster() clears the paths told so far. One mutex guards
 * that set and the poster. The message names the file and its copy, and goes to the poster: by
 * default it is queued to the application object, which posts a desktop notification.
 */
#include "platform/keptfiles/SetAsideNotice.h"

#include "platform/dbus/DesktopNotification.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace vellaro {

namespace {

struct State {
    QMutex mutex;
    QSet<QString> told;
    SetAsideNotice::Poster poster;
};

State& state() {
    // Never deleted, so it stays usable from any thread until the process ends.
    static State* shared = new State; // used until the process ends
    return *shared;
}

void postOnMainThread(const QString& summary, const QString& body) {
    // Without an application object, nothing is posted.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            application, [summary, body] { DesktopNotification::post(summary, body); },
            Qt::QueuedConnection);
    }
}

} // namespace

QString SetAsideNotice::text(const QString& path, const QString& aside) {
    return QStringLiteral(
               "Vellaro could not read %1; it was kept as %2 and the defaults are in use")
        .arg(QFileInfo(path).fileName(), aside);
}

void SetAsideNotice::tell(const QString& path, const QString& aside) {
    Poster poster;
    {
        State& s = state();
        const QMutexLocker lock(&s.mutex);
        if (s.told.contains(path))
            return;
        s.told.insert(path);
        // The poster is copied under the lock and called after it is released.
        poster = s.poster ? s.poster : Poster(&postOnMainThread);
    }
    poster(QStringLiteral("Vellaro"), text(path, aside));
}

void SetAsideNotice::setPoster(Poster poster) {
    State& s = state();
    const QMutexLocker lock(&s.mutex);
    s.poster = std::move(poster);
    s.told.clear();
}

} // namespace vellaro
