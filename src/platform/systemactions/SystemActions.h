#pragma once

#include "platform/systemactions/DoNotDisturbRunner.h"
#include "platform/systemactions/ScreenLocker.h"
#include "platform/systemactions/ScreenshotRunner.h"
#include "platform/systemactions/SessionKeepAwake.h"
#include "platform/systemactions/ToolLauncher.h"
#include "platform/systemactions/TrashEmptier.h"
#include "platform/time/Scheduler.h"

#include <QDBusConnection>
#include <QStringList>
#include <functional>

namespace vellaro {

// The runners behind the actions section, sharing one tool search path and
// one bus. Lives as long as the program. Main thread.
class SystemActions {
public:
    struct Services {
        Scheduler& scheduler;
        QStringList toolPath = ToolLauncher::environmentPath();
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Where logind is.
        QDBusConnection systemBus = QDBusConnection::systemBus();
        QString currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
        std::function<QString()> screenshotFolder;
        TrashEmptier::Locator trash = TrashEmptier::userTrash();
    };

    explicit SystemActions(Services services);

    const ToolLauncher& launcher() const { return launcher_; }
    ScreenshotRunner& screenshots() { return screenshots_; }
    DoNotDisturbRunner& doNotDisturb() { return doNotDisturb_; }
    ScreenLocker& locker() { return locker_; }
    TrashEmptier& trash() { return trash_; }
    SessionKeepAwake& keepAwake() { return keepAwake_; }
    // Switches Dark Mode; logs when it cannot.
    void toggleDarkMode();

private:
    ToolLauncher launcher_;
    ScreenshotRunner screenshots_;
    DoNotDisturbRunner doNotDisturb_;
    ScreenLocker locker_;
    TrashEmptier trash_;
    SessionKeepAwake keepAwake_;
};

} // namespace vellaro
