/*
 * Runs the stalled-mount helper as a child process and drives it through its standard input and
 * output. Both constructors pass their arguments to mount(), which makes the folder, starts the
 * helper and waits for it to print "mounted"; release() and stall() each write a one-line command.
 * The destructor releases, closes the helper's input and waits for it to exit, killing it and
 * lazily unmounting the folder when it does not.
 */
#include "support/StalledMount.h"

#include <QDir>

namespace vellaro::test {

StalledMount::StalledMount(QString mountPoint, const QStringList& existing)
    : mountPoint_(std::move(mountPoint)) {
    mount(QStringList{mountPoint_} + existing);
}

StalledMount::StalledMount(const Mirror& mirror, QString mountPoint)
    : mountPoint_(std::move(mountPoint)) {
    mount({QStringLiteral("--mirror"), mirror.mirrored, mountPoint_});
}

void StalledMount::mount(const QStringList& arguments) {
    if (!QDir().mkpath(mountPoint_)) {
        error_ = QStringLiteral("cannot make ") + mountPoint_;
        return;
    }
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon_.start(QStringLiteral(VELLARO_BUILD_DIR "/tests/stalledmount/stalled-mount"), arguments);
    // Each read may take ten seconds; a timeout or the helper's exit ends the loop with mounted_
    // still false.
    while (daemon_.waitForReadyRead(10000)) {
        if (daemon_.readAll().contains("mounted")) {
            mounted_ = true;
            return;
        }
    }
    error_ = QStringLiteral("stalled-mount did not mount (is /dev/fuse usable?)");
}

void StalledMount::release() {
    if (daemon_.state() == QProcess::Running)
        daemon_.write("release\n");
    daemon_.waitForBytesWritten(1000);
}

void StalledMount::stall() {
    if (daemon_.state() != QProcess::Running)
        return;
    daemon_.write("stall\n");
    daemon_.waitForBytesWritten(1000);
    // Once said, no later request answers.
    QByteArray said;
    while (!said.contains("stalled") && daemon_.waitForReadyRead(10000))
        said += daemon_.readAll();
}

StalledMount::~StalledMount() {
    if (daemon_.state() == QProcess::NotRunning)
        return;
    release();
    // Without its input the daemon answers everything and unmounts.
    daemon_.closeWriteChannel();
    // A lazy unmount detaches the folder even while lookups on it still wait.
    if (!daemon_.waitForFinished(10000)) {
        daemon_.kill();
        daemon_.waitForFinished(2000);
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint_});
    }
}

} // namespace vellaro::test
