/*
 * Runs a staged program with --version, no input and a child environment, allowing timeLimit to
 * start and timeLimit again to finish, and accepts it only when it exits normally with status 0
 * and its first output line begins with the product name and ends with the expected build. Empty
 * on success, a message otherwise.
 */
#include "platform/updater/VersionProbe.h"

#include "platform/session/ChildEnvironment.h"
#include "platform/updater/UpdateManifest.h"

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
        // A program that does not finish in time is killed and waited for before returning.
        probe.kill();
        probe.waitForFinished();
        return cannotStart(QStringLiteral("it did not answer"));
    }
    // Only the first 4096 bytes of its output are read.
    const QString answer = QString::fromUtf8(probe.readAllStandardOutput().left(4096));
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return cannotStart(QStringLiteral("it ended with status %1").arg(probe.exitCode()));
    // "Vellaro <version> (build <build>)" on the first line, nothing else.
    const QString line = answer.section(QLatin1Char('\n'), 0, 0);
    if (!line.startsWith(QLatin1String(UpdateManifest::productName) + QLatin1Char(' ')) ||
        !line.endsWith(QStringLiteral(" (build %1)").arg(build)))
        return QStringLiteral("The update does not say it is Vellaro build %1.").arg(build);
    return {};
}

} // namespace vellaro
