/*
 * Builds a WindowWalk that runs WindowAccess::liveWindows on a single-thread pool and delivers the
 * list through a queued call to the application object, so done runs on the main thread. access is
 * captured by reference and must outlive every walk.
 */
#include "features/workspaces/WindowWalk.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace vellaro {

WindowWalk concurrentWindowWalk(const WindowAccess& access) {
    return
        [&access](const QList<SweepTarget>& targets, std::function<void(QList<LiveWindow>)> done) {
            // One thread: walks share the worker's connection.
            static QThreadPool* pool = [] {
                // Created once and kept for the rest of the process; all walks from every
                // WindowWalk this function returns share it.
                auto* walks = new QThreadPool;
                walks->setMaxThreadCount(1);
                return walks;
            }();
            QObject* mainThread = QCoreApplication::instance();
            // The future is not kept: the result comes back as a queued call.
            (void)QtConcurrent::run(
                pool, [&access, targets, done = std::move(done), mainThread]() mutable {
                    QList<LiveWindow> windows = access.liveWindows(targets);
                    QMetaObject::invokeMethod(
                        mainThread,
                        [done = std::move(done), windows = std::move(windows)]() mutable {
                            done(std::move(windows));
                        },
                        Qt::QueuedConnection);
                });
        };
}

} // namespace vellaro
