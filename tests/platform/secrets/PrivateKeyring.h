#pragma once

#include "support/WaitUntil.h"
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

namespace vellaro::test {

// gnome-keyring's Secret Service on the test's private bus, its keyrings and
// control socket in a folder of its own. It can be replaced by a second
// daemon, as `gnome-keyring-daemon --replace` does in a person's session,
// and paused. Every daemon it starts is ended with it.
class PrivateKeyring {
public:
    ~PrivateKeyring() {
        for (auto& daemon : daemons_) {
            signal(*daemon, SIGCONT);
            daemon->kill();
            daemon->waitForFinished();
        }
    }

    // Starts a daemon (replacing the one running) and waits until it owns
    // the service's name.
    bool start(bool replace = false) {
        const QString before = owner();
        auto daemon = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", folder_.path());
        environment.insert("XDG_DATA_HOME", folder_.filePath("data"));
        environment.insert("XDG_RUNTIME_DIR", folder_.path());
        daemon->setProcessEnvironment(environment);
        QStringList arguments{"--foreground", "--unlock", "--components=secrets"};
        if (replace)
            arguments << "--replace";
        daemon->start("gnome-keyring-daemon", arguments);
        if (!daemon->waitForStarted(10000))
            return false;
        daemon->write("vellaro-test");
        daemon->closeWriteChannel();
        daemons_.push_back(std::move(daemon));
        return waitUntil([&] {
            const QString now = owner();
            return !now.isEmpty() && now != before;
        });
    }

    void pause() { signal(*daemons_.back(), SIGSTOP); }
    void resume() { signal(*daemons_.back(), SIGCONT); }

    static QString owner() {
        const auto reply = QDBusConnection::sessionBus().interface()->serviceOwner(
            QStringLiteral("org.freedesktop.secrets"));
        return reply.isValid() ? reply.value() : QString();
    }

private:
    // Only a daemon still running, by its own id (never 0: the whole group).
    static void signal(const QProcess& daemon, int number) {
        if (daemon.state() != QProcess::NotRunning && daemon.processId() > 0)
            ::kill(pid_t(daemon.processId()), number);
    }

    QTemporaryDir folder_;
    std::vector<std::unique_ptr<QProcess>> daemons_;
};

} // namespace vellaro::test
