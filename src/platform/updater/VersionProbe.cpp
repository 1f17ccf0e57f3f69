#include "platform/updater/VersionProbe.h"

#include "platform/session/ChildEnvironment.h"

#include <QProcess>

namespace vellaro {

QString VersionProbe::check(const QString& program, const QString& build) {
    QProcess probe;
    probe.setProgram(program);
    probe.setArguments({QStringLiteral("--version")});
    probe.setProcessEnvironment(ChildEnvironment::fromSystem());
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    probe.start();
    const auto cannotStart = [](const QString& why) {
        return QStringLiteral("The update does not start on this computer (%1).").arg(why);
    };
    if (!probe.waitForStarted(int(std::chrono::milliseconds(timeLimit).count())))
        return cannotStart(probe.errorString());
    if (!probe.waitForFinished(int(std::chrono::milliseconds(timeLimit).count()))) {
        probe.kill();
        probe.waitForFinished();
        return cannotStart(QStringLiteral("it did not answer"));
    }
    const QString answer = QString::fromUtf8(probe.readAllStandardOutput().left(4096));
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return cannotStart(QStringLiteral("it ended with status %1").arg(probe.exitCode()));
    if (!answer.contains(QStringLiteral("(build %1)").arg(build)))
        return QStringLiteral("The update does not say it is build %1.").arg(build);
    return {};
}

} // namespace vellaro
