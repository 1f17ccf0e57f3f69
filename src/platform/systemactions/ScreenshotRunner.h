#pragma once

#include "platform/systemactions/ScreenshotKind.h"
#include "platform/systemactions/ScreenshotNames.h"

#include <QDateTime>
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
// the failure callback with a message for the user. Main thread.
class ScreenshotRunner {
public:
    struct Services {
        // XDG_CURRENT_DESKTOP.
        QString currentDesktop;
        std::function<QString()> folder;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    };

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

    const ToolLauncher& launcher_;
    Services services_;
    std::function<void(const QString&)> onFailure_;
    // Shared with the captures still running, which may end after the runner.
    std::shared_ptr<ScreenshotNames> names_ = std::make_shared<ScreenshotNames>();
    // Held weakly by the looks for a file name, which find it gone with the runner.
    std::shared_ptr<ScreenshotRunner*> self_ = std::make_shared<ScreenshotRunner*>(this);
};

} // namespace vellaro
