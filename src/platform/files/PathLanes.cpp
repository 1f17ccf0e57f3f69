#include "platform/files/PathLanes.h"

#include "platform/time/AbandonablePool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace vellaro {

namespace {

void answerOnMainThread(QPointer<QObject> context, std::function<void()> answer) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !answer)
        return;
    QMetaObject::invokeMethod(
        app,
        [context = std::move(context), answer = std::move(answer)] {
            if (context)
                answer();
        },
        Qt::QueuedConnection);
}

} // namespace

void PathLanes::runJob(const QString& path, QObject* context, std::function<void()> work,
                       std::function<void()> answer, std::function<void()> notAnswering) {
    Q_UNUSED(path);
    Q_UNUSED(notAnswering);
    QPointer<QObject> guard(context);
    abandonablePool().start([guard, work = std::move(work), answer = std::move(answer)]() mutable {
        work();
        answerOnMainThread(std::move(guard), std::move(answer));
    });
}

PathLanes& pathLanes() {
    static auto* lanes = new PathLanes;
    return *lanes;
}

} // namespace vellaro
