#pragma once

// The real program started in the private session (its X server), and the
// launches that follow it. VELLARO_BINARY names the program.
#include "support/RunProgram.h"
#include "support/VellaroHome.h"
#include "support/WaitUntil.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vellaro {

class VellaroStart : public ::testing::Test {
protected:
    void TearDown() override {
        if (first_.state() != QProcess::NotRunning) {
            first_.terminate();
            first_.waitForFinished(5000);
        }
    }

    // Starts the program with `changes` made to the environment (an empty
    // value removes the variable); its output collects in `log`.
    static void start(QProcess& process, QByteArray& log,
                      const std::vector<std::pair<QString, QString>>& changes,
                      const QStringList& arguments = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vellaro.app.info=true"));
        for (const auto& [name, value] : changes) {
            if (value.isEmpty())
                env.remove(name);
            else
                env.insert(name, value);
        }
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        QProcess* source = &process;
        QByteArray* sink = &log;
        QObject::connect(source, &QProcess::readyRead,
                         [source, sink] { *sink += source->readAll(); });
        process.start(QStringLiteral(VELLARO_BINARY), arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    // Runs a copy that is expected to exit; returns all it printed.
    static QByteArray runToExit(QProcess& process,
                                const std::vector<std::pair<QString, QString>>& changes,
                                const QStringList& arguments = {}) {
        QByteArray log;
        start(process, log, changes, arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        return log + process.readAll();
    }

    void startFirst() {
        test::VellaroHome::markSetupDone();
        start(first_, firstLog_, {});
        ASSERT_TRUE(test::waitUntil([&] { return firstLog_.contains("Vellaro ready"); }, 30000))
            << firstLog_.constData();
    }

    // Whether a window with this exact title is on screen.
    static bool shown(const QString& title) {
        return !test::runProgram(QStringLiteral("xdotool"),
                                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--name"),
                                  QLatin1Char('^') + title + QLatin1Char('$')})
                    .isEmpty();
    }

    QProcess first_;
    QByteArray firstLog_;
};

} // namespace vellaro
