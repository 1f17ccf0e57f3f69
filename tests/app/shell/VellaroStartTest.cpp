// How the real program starts under awkward surroundings (a silent session
// bus, no display, a window manager that comes later) and what its command
// line says by itself. The private session supplies the X server.
#include "VellaroStart.h"

#include "support/PrivateXSession.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace vellaro {
namespace {

using test::waitUntil;

// Qt's own connection would wait far longer than the bound here (for ever on
// some buses); the program asks with a one-second time-out and goes on.
TEST_F(VellaroStart, ASilentSessionBusDoesNotHoldUpTheStart) {
    // Accepts every connection and never says a word.
    QTemporaryDir temp;
    QLocalServer bus;
    ASSERT_TRUE(bus.listen(temp.filePath(QStringLiteral("bus"))));
    std::vector<QLocalSocket*> held;
    QObject::connect(&bus, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* socket = bus.nextPendingConnection())
            held.push_back(socket);
    });

    start(first_, firstLog_,
          {{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
            QStringLiteral("unix:path=") + bus.fullServerName()}});
    ASSERT_TRUE(waitUntil([&] { return firstLog_.contains("Vellaro ready"); }))
        << firstLog_.constData();
    EXPECT_FALSE(held.empty()); // it did try the bus
}

TEST_F(VellaroStart, WithoutADisplayItSaysSoAndExits) {
    // Unset, no such server, no such screen on the session's server.
    const QString cases[] = {QString(), QStringLiteral(":97"),
                             qEnvironmentVariable("DISPLAY").section(QLatin1Char('.'), 0, 0) +
                                 QStringLiteral(".1")};
    for (const QString& display : cases) {
        SCOPED_TRACE(display.toStdString());
        QProcess process;
        const QByteArray log =
            runToExit(process, {{QStringLiteral("DISPLAY"), display},
                                {QStringLiteral("XDG_SESSION_TYPE"), QString()}});
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(log, "Vellaro needs an X11 display; DISPLAY is not set or cannot be opened\n");
    }
}

TEST_F(VellaroStart, HelpVersionAndUnknownOptions) {
    struct Case {
        QStringList arguments;
        int exitCode;
        QByteArray out, err;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: vellaro [OPTION...]\n", ""},
        {{"--version"}, 0, "Vellaro ", ""},
        {{"--bogus"}, 64, "", "vellaro: unknown option --bogus\nUsage: vellaro [OPTION...]\n"},
        {{"--setup", "now"}, 64, "", "vellaro: unknown option now\nUsage: vellaro [OPTION...]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess process;
        process.start(QStringLiteral(VELLARO_BINARY), c.arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        EXPECT_EQ(out.isEmpty(), c.out.isEmpty());
        EXPECT_TRUE(out.startsWith(c.out)) << out.constData();
        EXPECT_EQ(err.isEmpty(), c.err.isEmpty());
        EXPECT_TRUE(err.startsWith(c.err)) << err.constData();
        if (c.out.startsWith("Usage") || c.err.contains("Usage")) {
            for (const char* option :
                 {"--open-settings", "--setup", "--check-for-updates", "--quit", "--version"})
                EXPECT_TRUE((out + err).contains(option)) << option;
        }
    }
}

TEST_F(VellaroStart, AWindowManagerStartedLaterArmsTheMouseTrigger) {
    test::PrivateXSession display;
    ASSERT_TRUE(display.start());
    start(first_, firstLog_, {{QStringLiteral("DISPLAY"), display.display()}});
    ASSERT_TRUE(waitUntil([&] { return firstLog_.contains("Vellaro ready"); }, 30000))
        << firstLog_.constData();
    EXPECT_TRUE(firstLog_.contains("Mouse trigger configured but Window access is not granted"))
        << firstLog_.constData();
    EXPECT_FALSE(firstLog_.contains("Mouse trigger armed"));

    ASSERT_TRUE(display.startWindowManager());
    EXPECT_TRUE(waitUntil(
        [&] { return firstLog_.contains("Mouse trigger armed for the Forward button (9)"); },
        30000))
        << firstLog_.constData();
}

} // namespace
} // namespace vellaro
