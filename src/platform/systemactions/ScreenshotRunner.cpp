#include "platform/systemactions/ScreenshotRunner.h"

#include "platform/systemactions/ActionsLog.h"
#include "platform/systemactions/ScreenshotCommand.h"
#include "platform/systemactions/ToolLauncher.h"

#include "platform/time/AbandonablePool.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

namespace vellaro {

namespace {

using FailureCallback = std::function<void(const QString&)>;

void report(const FailureCallback& onFailure, const QString& problem) {
    qCWarning(lcActions, "Screenshot failed: %s", qUtf8Printable(problem));
    if (onFailure)
        onFailure(QStringLiteral("Vellaro could not take the screenshot: %1.").arg(problem));
}

QString toolFailed(const QString& tool, int status) {
    if (status == ToolLauncher::notStarted)
        return QStringLiteral("%1 could not start").arg(tool);
    return status < 0 ? QStringLiteral("%1 crashed").arg(tool)
                      : QStringLiteral("%1 failed (status %2)").arg(tool).arg(status);
}

struct Picture {
    QByteArray png;
    QImage image;
};

// The tool's file in our own temporary folder, bounded all the same: a tool
// gone wrong must not fill the memory.
Picture readPicture(const QString& path) {
    constexpr qint64 maximumBytes = qint64(256) * 1024 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumBytes)
        return {};
    Picture picture{file.readAll(), {}};
    picture.image = QImage::fromData(picture.png, "PNG");
    return picture;
}

// Calls `done` on this thread with the result of `future` once it is there;
// nothing when the program has ended first.
template <typename T, typename Done>
void whenDone(QFuture<T> future, Done done) {
    auto* watcher = new QFutureWatcher<T>(QCoreApplication::instance());
    QObject::connect(watcher, &QFutureWatcher<T>::finished, watcher,
                     [watcher, done = std::move(done)] {
                         watcher->deleteLater();
                         done(watcher->result());
                     });
    watcher->setFuture(std::move(future));
}

} // namespace

ScreenshotRunner::ScreenshotRunner(const ToolLauncher& launcher, Services services)
    : launcher_(launcher), services_(std::move(services)) {}

QString ScreenshotRunner::tool() const {
    const QString own = ScreenshotCommand::desktopTool(services_.currentDesktop);
    if (!own.isEmpty() && launcher_.has(own))
        return own;
    for (const QString& known : ScreenshotCommand::knownTools()) {
        if (launcher_.has(known))
            return known;
    }
    return {};
}

void ScreenshotRunner::capture(ScreenshotArea area, ScreenshotDestination destination) {
    const QString chosen = tool();
    if (chosen.isEmpty()) {
        fail(QStringLiteral("no screenshot tool is installed (%1)")
                 .arg(ScreenshotCommand::knownTools().join(QStringLiteral(", "))));
        return;
    }
    // A tool's own copy lives only as long as the tool: it owns the
    // selection and exits, and without a clipboard manager the picture goes
    // with it. We hold the picture ourselves.
    if (destination == ScreenshotDestination::file)
        captureToFile(chosen, area);
    else
        captureThroughFile(chosen, area);
}

void ScreenshotRunner::fail(const QString& message) const {
    report(onFailure_, message);
}

void ScreenshotRunner::captureToFile(const QString& tool, ScreenshotArea area) {
    // The folder is looked at, and a free name found in it, on a worker: it
    // may sit on a mount that stopped answering.
    auto* finding = new QFutureWatcher<QString>(QCoreApplication::instance());
    QObject::connect(finding, &QFutureWatcher<QString>::finished, finding,
                     [finding, self = std::weak_ptr(self_), tool, area] {
                         finding->deleteLater();
                         if (const auto runner = self.lock())
                             (*runner)->captureInto(finding->result(), tool, area);
                     });
    finding->setFuture(QtConcurrent::run(
        &abandonablePool(), [folder = services_.folder, time = services_.now(), names = names_] {
            const QString where = folder ? folder() : QString();
            return where.isEmpty() ? QString() : names->reserve(where, time);
        }));
}

void ScreenshotRunner::captureInto(const QString& path, const QString& tool, ScreenshotArea area) {
    if (path.isEmpty()) {
        fail(QStringLiteral("there is no folder to save it in"));
        return;
    }
    launcher_.launch(
        tool, *ScreenshotCommand::arguments(tool, area, path),
        [names = std::weak_ptr(names_), path, tool, onFailure = onFailure_](int status) {
            if (auto held = names.lock())
                held->release(path);
            if (status != 0) {
                report(onFailure, toolFailed(tool, status));
                return;
            }
            // A cancelled selection ends some tools without an error. The
            // folder is the person's: its answer is awaited off this thread.
            whenDone(
                QtConcurrent::run(&abandonablePool(), [path] { return QFileInfo(path).size(); }),
                [tool, onFailure](qint64 size) {
                    if (size <= 0)
                        report(onFailure, QStringLiteral("%1 saved no picture").arg(tool));
                });
        });
}

void ScreenshotRunner::captureThroughFile(const QString& tool, ScreenshotArea area) {
    auto folder = std::make_shared<QTemporaryDir>();
    if (!folder->isValid()) {
        fail(QStringLiteral("there is no temporary folder for the picture"));
        return;
    }
    const QString path = folder->filePath(QStringLiteral("capture.png"));
    launcher_.launch(tool, *ScreenshotCommand::arguments(tool, area, path),
                     [folder, path, tool, onFailure = onFailure_](int status) {
                         if (status != 0) {
                             report(onFailure, toolFailed(tool, status));
                             return;
                         }
                         // Read and decoded off this thread: a picture of every screen of
                         // a wide desktop takes about a second to decode.
                         whenDone(QtConcurrent::run(&abandonablePool(),
                                                    [folder, path] { return readPicture(path); }),
                                  [tool, onFailure](const Picture& picture) {
                                      if (picture.image.isNull()) {
                                          report(onFailure,
                                                 QStringLiteral("%1 saved no picture").arg(tool));
                                          return;
                                      }
                                      auto* data = new QMimeData;
                                      data->setData(QStringLiteral("image/png"), picture.png);
                                      data->setImageData(picture.image);
                                      QGuiApplication::clipboard()->setMimeData(data);
                                  });
                     });
}

} // namespace vellaro
