#pragma once

#include "platform/files/PathLanes.h"
#include "platform/systemactions/ScreenshotKind.h"
#include "platform/systemactions/ScreenshotNames.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace vellaro {

class ToolLauncher;

// Takes screenshots with the desktop's own tool, else the first known one
// on the search path. Files go into the screenshot folder under a name no
// other capture holds; for the clipboard the tool writes into a private
// temporary folder, and the picture read back is put on the clipboard by
// us and the folder removed. A capture
// that fails (no tool, the tool ends with an error, no picture) is told to
// the failure callback with a message for the user, and so is a folder
// that does not answer within a few seconds (the capture is then dropped,
// not taken late). Main thread.
class ScreenshotRunner {
public:
    struct Services {
        // XDG_CURRENT_DESKTOP.
        QString currentDesktop;
        // Found on a worker: it may look at folders on any mount.
        std::function<QString()> folder;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
        // Where the folder is expected before it was ever found, read
        // without looking at any folder: it picks the lane of the first look.
        std::function<QString()> expectedFolder = &picturesFolder;
        // The lanes the folders are looked at on.
        std::function<PathLanes&()> lanes = &pathLanes;
    };
    // A folder that has not answered within this is told to the person once;
    // captures asked for meanwhile are only logged.
    static constexpr qint64 noticeQuietSeconds = 10;
    static QString picturesFolder();

    ScreenshotRunner(const ToolLauncher& launcher, Services services);
    ScreenshotRunner(const ScreenshotRunner&) = delete;
    ScreenshotRunner& operator=(const ScreenshotRunner&) = delete;

    void setOnFailure(std::function<void(const QString& message)> callback) {
        onFailure_ = std::move(callback);
    }

    void capture(ScreenshotArea area, ScreenshotDestination destination);
    // The tool a capture uses now; empty when none is installed.
    QString tool() const;

private:
    void captureToFile(const QString& tool, ScreenshotArea area);
    void captureInto(const QString& path, const QString& tool, ScreenshotArea area);
    void captureThroughFile(const QString& tool, ScreenshotArea area);
    void fail(const QString& message) const;
    void notAnswering(const QString& folder);

    const ToolLauncher& launcher_;
    Services services_;
    std::function<void(const QString&)> onFailure_;
    // Shared with the captures still running, which may end after the runner.
    std::shared_ptr<ScreenshotNames> names_ = std::make_shared<ScreenshotNames>();
    // The folder the last look found: the next look goes to its lane.
    QString lastFolder_;
    QDateTime lastNotice_;
    // Answers to looks for a file name die with the runner.
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
};

} // namespace vellaro
