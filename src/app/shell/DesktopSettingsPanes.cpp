/*
 * Opens desktop settings by trying a fixed list of settings programs in order and starting the
 * first one found on PATH. It is started detached, with the environment from
 * `ChildEnvironment::fromSystem()`. Revealing the application passes the running executable's path
 * to the Desktop.
 */
#include "app/shell/DesktopSettingsPanes.h"

#include "app/shell/Logging.h"
#include "platform/session/ChildEnvironment.h"
#include "platform/session/Desktop.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace vellaro {

QString DesktopSettingsPanes::launchFirst(const std::vector<QStringList>& candidates) {
    for (const QStringList& command : candidates) {
        const QString program = QStandardPaths::findExecutable(command.front());
        if (program.isEmpty())
            continue;
        QProcess process;
        process.setProgram(program);
        process.setArguments(command.mid(1));
        process.setProcessEnvironment(ChildEnvironment::fromSystem());
        // A program that is found but fails to start falls through to the next candidate; the
        // empty string on success means no reason.
        if (process.startDetached())
            return {};
    }
    const QString reason = QStringLiteral("No desktop settings program found to open");
    qCInfo(permissionLog).noquote() << reason;
    return reason;
}

QString DesktopSettingsPanes::openWindowAccess() {
    // The reason for failing is returned to the caller here, while `openMicrophone()` discards it.
    return launchFirst({{QStringLiteral("gnome-control-center")},
                        {QStringLiteral("systemsettings")},
                        {QStringLiteral("xfce4-settings-manager")}});
}

void DesktopSettingsPanes::openMicrophone() {
    launchFirst({{QStringLiteral("gnome-control-center"), QStringLiteral("sound")},
                 {QStringLiteral("systemsettings"), QStringLiteral("kcm_pulseaudio")},
                 {QStringLiteral("pavucontrol"), QStringLiteral("--tab=4")}});
}

void DesktopSettingsPanes::revealApplication() {
    desktop_.reveal(QCoreApplication::applicationFilePath());
}

} // namespace vellaro
