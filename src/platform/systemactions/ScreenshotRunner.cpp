#include "platform/systemactions/ScreenshotRunner.h"

#include "platform/systemactions/ActionsLog.h"
#include "platform/systemactions/ScreenshotCommand.h"
#include "platform/systemactions/ToolLauncher.h"

#include "platform/files/PathLanes.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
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

QString notAnsweringProblem(const QString& folder) {
    return QStringLiteral("the folder %1 is not answering").arg(folder);
}

} // namespace

ScreenshotRunner::ScreenshotRunner(const ToolLauncher& launcher, Services services)
    : launcher_(launcher), services_(std::move(services)) {}

QString ScreenshotRunner::picturesFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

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

void ScreenshotRunner::notAnswering(const QString& folder) {
    const QDateTime now = services_.now();
    if (lastNotice_.isValid() && lastNotice_.secsTo(now) < noticeQuietSeconds) {
        qCWarning(lcActions, "Screenshot dropped: %s", qUtf8Printable(notAnsweringProblem(folder)));
        return;
    }
    lastNotice_ = now;
    fail(notAnsweringProblem(folder));
}

void ScreenshotRunner::captureToFile(const QString& tool, ScreenshotArea area) {
    // The folder is looked at, and a free name found in it, on its mount's
    // lane: it may sit on a mount that stopped answering. A look that is
    // late is told, and its capture dropped: a screenshot taken long after
    // the click would catch something else.
    const QString expected = lastFolder_.isEmpty() && services_.expectedFolder
                                 ? services_.expectedFolder()
                                 : lastFolder_;
    enum class Heard { nothing, answer, late };
    auto heard = std::make_shared<Heard>(Heard::nothing);
    struct Found {
        QString folder;
        QString path;
    };
    services_.lanes().run(
        expected, context_.get(),
        [folder = services_.folder, time = services_.now(), names = names_] {
            const QString where = folder ? folder() : QString();
            return Found{where, where.isEmpty() ? QString() : names->reserve(where, time)};
        },
        [this, tool, area, heard](const Found& found) {
            if (!found.folder.isEmpty())
                lastFolder_ = found.folder;
            if (*heard == Heard::nothing) {
                *heard = Heard::answer;
                captureInto(found.path, tool, area);
            } else if (!found.path.isEmpty()) {
                names_->release(found.path);
                qCInfo(lcActions, "The screenshot folder answered late; that capture is dropped");
            }
        },
        [this, expected, heard] {
            if (*heard != Heard::nothing)
                return;
            *heard = Heard::late;
            notAnswering(expected.isEmpty() ? QStringLiteral("for screenshots") : expected);
        });
}

void ScreenshotRunner::captureInto(const QString& path, const QString& tool, ScreenshotArea area) {
    if (path.isEmpty()) {
        fail(QStringLiteral("there is no folder to save it in"));
        return;
    }
    launcher_.launch(
        tool, *ScreenshotCommand::arguments(tool, area, path),
        [names = std::weak_ptr(names_), path, tool, onFailure = onFailure_,
         lanes = services_.lanes](int status) {
            // Gone with the runner: so are its lanes, and whom to tell.
            const auto held = names.lock();
            if (!held)
                return;
            held->release(path);
            if (status != 0) {
                report(onFailure, toolFailed(tool, status));
                return;
            }
            // A cancelled selection ends some tools without an error. The
            // folder is the person's: its answer is awaited off this thread.
            lanes().run(
                path, QCoreApplication::instance(), [path] { return QFileInfo(path).size(); },
                [tool, onFailure](qint64 size) {
                    if (size <= 0)
                        report(onFailure, QStringLiteral("%1 saved no picture").arg(tool));
                },
                [onFailure, folder = QFileInfo(path).path()] {
                    report(onFailure, notAnsweringProblem(folder));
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
    launcher_.launch(
        tool, *ScreenshotCommand::arguments(tool, area, path),
        [folder, path, tool, onFailure = onFailure_, lanes = services_.lanes,
         alive = std::weak_ptr(names_)](int status) {
            if (!alive.lock())
                return;
            if (status != 0) {
                report(onFailure, toolFailed(tool, status));
                return;
            }
            // Read and decoded off this thread: a picture of every screen of
            // a wide desktop takes about a second to decode.
            lanes().run(
                path, QCoreApplication::instance(), [folder, path] { return readPicture(path); },
                [tool, onFailure](const Picture& picture) {
                    if (picture.image.isNull()) {
                        report(onFailure, QStringLiteral("%1 saved no picture").arg(tool));
                        return;
                    }
                    auto* data = new QMimeData;
                    data->setData(QStringLiteral("image/png"), picture.png);
                    data->setImageData(picture.image);
                    QGuiApplication::clipboard()->setMimeData(data);
                },
                [onFailure, folder] { report(onFailure, notAnsweringProblem(folder->path())); });
        });
}

} // namespace vellaro
