// Which command line a capture records for a window: only that of the local
// process the X server saw create it, and only when the window names this
// host and claims no other process. A client over ssh -X may claim any pid.
#include "features/workspaces/DesktopWindowAccess.h"
#include "features/workspaces/SweepCatalog.h"
#include "features/workspaces/WindowAccess.h"
#include "platform/apps/AppCatalog.h"
#include "platform/windows/X11WindowSystem.h"
#include "support/RunProgram.h"
#include "support/SessionPrograms.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace vellaro {
namespace {

// The installed applications as the program would know them, read here at once.
const SweepCatalog& installedApps() {
    static const SweepCatalog* known = [] {
        const AppCatalog catalog;
        auto* read = new SweepCatalog(catalog);
        read->take(catalog.scan());
        return read;
    }();
    return *known;
}

using test::waitUntil;

QString hexId(WindowId window) {
    return QStringLiteral("0x") + QString::number(window, 16);
}

void setProperty(WindowId window, const QString& name, const QString& format,
                 const QString& value) {
    test::runProgram(QStringLiteral("xprop"),
                     {QStringLiteral("-id"), hexId(window), QStringLiteral("-f"), name, format,
                      QStringLiteral("-set"), name, value});
}

struct OwnerCase {
    const char* title;
    const char* machine; // empty: as the program set it
    bool claimsOtherPid; // _NET_WM_PID set to another local process
    bool recordsCommand;
};

class SessionWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // No desktop entries: each program is recorded by its command line.
        static QTemporaryDir noEntries;
        qputenv("XDG_DATA_DIRS", QFile::encodeName(noEntries.path()));
    }
    test::SessionPrograms programs;
};

class CommandLineOwnerSessionTest : public SessionWindowsTest,
                                    public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(CommandLineOwnerSessionTest, RecordsOnlyTheServersLocalClient) {
    const OwnerCase& c = GetParam();
    const QString title = QString::fromUtf8(c.title);
    // What a remote client would name: a local program with code to run.
    QProcess* bystander = programs.start(QStringLiteral("sleep"), {QStringLiteral("300")});
    ASSERT_TRUE(bystander->waitForStarted());
    QProcess* xterm = programs.start(QStringLiteral("xterm"), {QStringLiteral("-T"), title});
    ASSERT_TRUE(
        waitUntil([&] { return test::SessionPrograms::windowTitled(title).has_value(); }, 60000));
    const WindowId id = test::SessionPrograms::windowTitled(title)->id;

    const auto bystanderPid = std::uint32_t(bystander->processId());
    if (c.claimsOtherPid)
        setProperty(id, QStringLiteral("_NET_WM_PID"), QStringLiteral("32c"),
                    QString::number(bystanderPid));
    if (*c.machine)
        setProperty(id, QStringLiteral("WM_CLIENT_MACHINE"), QStringLiteral("8s"),
                    QString::fromUtf8(c.machine));
    // The properties are set once a walk's pid agrees with what was asked.
    std::optional<ClientWindow> seen;
    ASSERT_TRUE(waitUntil([&] {
        seen = test::SessionPrograms::windowTitled(title);
        const bool machineSet =
            !*c.machine ||
            test::runProgram(QStringLiteral("xprop"), {QStringLiteral("-id"), hexId(id),
                                                       QStringLiteral("WM_CLIENT_MACHINE")})
                .contains(QString::fromUtf8(c.machine));
        return seen && machineSet && (!c.claimsOtherPid || seen->localPid == 0);
    }));

    // The server names the process that holds the connection, whatever is claimed.
    EXPECT_EQ(seen->pid, std::uint32_t(xterm->processId()));
    const QList<SweepTarget> targets =
        desktopWindowAccessOn(test::SessionPrograms::windowSystem(), installedApps())
            .sweepTargets();
    const auto target = std::find_if(targets.begin(), targets.end(),
                                     [&](const SweepTarget& t) { return t.pid == seen->pid; });
    ASSERT_NE(target, targets.end());
    if (c.recordsCommand) {
        EXPECT_EQ(seen->localPid, seen->pid);
        ASSERT_TRUE(target->appPath);
        EXPECT_TRUE(target->appPath->endsWith(QStringLiteral("/xterm")))
            << target->appPath.value_or(QString()).toStdString();
        EXPECT_EQ(target->arguments, QStringList({QStringLiteral("-T"), title}));
        // Where it ran, so relative arguments name the same files again.
        EXPECT_EQ(target->workingDirectory, QFile::encodeName(QDir::currentPath()));
    } else {
        EXPECT_EQ(seen->localPid, 0u);
        EXPECT_EQ(target->appPath, std::nullopt)
            << target->appPath.value_or(QString()).toStdString();
        EXPECT_EQ(target->arguments, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineOwnerSessionTest,
    ::testing::Values(OwnerCase{"Local", "", false, true},
                      OwnerCase{"RemoteClaimingALocalPid", "elsewhere.example", true, false},
                      OwnerCase{"RemoteNamingItsOwnPid", "elsewhere.example", false, false},
                      OwnerCase{"ThisHostClaimingAnotherPid", "", true, false}),
    [](const auto& info) { return std::string(info.param.title); });

// Windows whose server-named process is not the program behind them: the
// capture records them without a command line.
class UnprovenOwnerSessionTest : public SessionWindowsTest {
protected:
    // The walk's view of the window and what a capture records for it.
    static std::pair<ClientWindow, SweepTarget> recorded(const QString& title) {
        std::optional<ClientWindow> seen;
        EXPECT_TRUE(waitUntil(
            [&] { return (seen = test::SessionPrograms::windowTitled(title)).has_value(); }, 60000))
            << title.toStdString();
        if (!seen)
            return {};
        for (const SweepTarget& target :
             desktopWindowAccessOn(test::SessionPrograms::windowSystem(), installedApps())
                 .sweepTargets())
            if (target.pid == seen->pid)
                return {*seen, target};
        ADD_FAILURE() << "no target for " << title.toStdString();
        return {*seen, {}};
    }

    static void expectNothingToStart(const SweepTarget& target) {
        EXPECT_EQ(target.appPath, std::nullopt) << target.appPath.value_or(QString()).toStdString();
        EXPECT_EQ(target.commandLine, std::nullopt);
        EXPECT_EQ(target.workingDirectory, std::nullopt);
    }
    static void expectNoCommandLine(const ClientWindow& window, const SweepTarget& target) {
        EXPECT_EQ(window.localPid, 0u);
        expectNothingToStart(target);
    }
};

// The client forks, hands its connection to the child and exits; its pid
// then goes to another program, which the server still names.
TEST_F(UnprovenOwnerSessionTest, APidReusedAfterTheClientHandedItsConnectionOn) {
    QProcess* client =
        programs.start(QStringLiteral(WINDOW_OWNER_CLIENT), {"hand-over", "HandedOver"});
    ASSERT_TRUE(client->waitForFinished(30000));
    const pid_t serverPid = pid_t(recorded("HandedOver").first.pid);
    const pid_t holder = pid_t(client->readAllStandardOutput().trimmed().toInt());
    ASSERT_GT(holder, 0);
    const auto stopHolder = qScopeGuard([&] { ::kill(holder, SIGTERM); });
    ASSERT_GT(serverPid, 0);

    // The kernel hands out the pid after ns_last_pid next, when no one forks
    // between; a pid another program took first is reused all the same.
    const auto taken = [&] { return QFileInfo::exists(QStringLiteral("/proc/%1").arg(serverPid)); };
    QFile lastPid(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
    for (int attempt = 0; attempt < 50 && !taken(); ++attempt) {
        if (!lastPid.open(QIODevice::WriteOnly)) {
            GTEST_SKIP() << "cannot set the next pid (" << lastPid.errorString().toStdString()
                         << "): needs root in the pid namespace";
        }
        lastPid.write(QByteArray::number(serverPid - 1));
        lastPid.close();
        QProcess* started = programs.start(QStringLiteral("/bin/sleep"), {"300"});
        if (started->waitForStarted() && pid_t(started->processId()) != serverPid)
            started->kill();
    }
    if (!taken())
        GTEST_SKIP() << "could not have pid " << serverPid << " reused";

    const auto [window, target] = recorded("HandedOver");
    EXPECT_EQ(window.pid, std::uint32_t(serverPid));
    expectNothingToStart(target);
}

// A client through a local proxy, as ssh -X makes: the server names the
// proxy, and the window claims no pid of its own (xeyes sets none).
TEST_F(UnprovenOwnerSessionTest, AClientThroughALocalProxy) {
    const QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
    ASSERT_TRUE(display.startsWith(':'));
    const QString serverSocket =
        QStringLiteral("/tmp/.X11-unix/X") + display.mid(1).section('.', 0, 0);
    int number = 500 + int(::getpid() % 400);
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
        ++number;
    const QString proxySocket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
    QProcess* proxy = programs.start(
        QStringLiteral("socat"),
        {QStringLiteral("UNIX-LISTEN:%1,fork").arg(proxySocket), "UNIX-CONNECT:" + serverSocket});
    ASSERT_TRUE(proxy->waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(proxySocket); }));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(number));
    test::SessionPrograms proxied(environment);
    proxied.start(QStringLiteral("xeyes"), {"-title", "Proxied"});
    const auto [window, target] = recorded("Proxied");
    // The server's word names socat, the process it accepted.
    EXPECT_EQ(
        QFileInfo(QStringLiteral("/proc/%1/exe").arg(window.pid)).symLinkTarget().section('/', -1),
        QStringLiteral("socat"));
    expectNoCommandLine(window, target);
}

// Another user's program on our display: never run as ours.
TEST_F(UnprovenOwnerSessionTest, AnotherUsersProcess) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "cannot start a program as another user without root";
    programs.start(QStringLiteral("setpriv"), {"--reuid=nobody", "--regid=nogroup",
                                               "--clear-groups", "xclock", "-title", "OtherUsers"});
    const auto [window, target] = recorded("OtherUsers");
    ASSERT_NE(window.pid, 0u);
    expectNothingToStart(target);
}

// A program that blanked its command line left nothing to start it with.
TEST_F(UnprovenOwnerSessionTest, ACommandLineOfNulsOnly) {
    QProcess* client = programs.start(QStringLiteral(WINDOW_OWNER_CLIENT), {"blank", "Blanked"});
    ASSERT_TRUE(waitUntil([&] { return client->readAllStandardOutput().contains("blank"); }));
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(client->processId()));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    const QByteArray line = cmdline.readAll();
    ASSERT_FALSE(line.isEmpty());
    ASSERT_EQ(line.count('\0'), line.size());
    const auto [window, target] = recorded("Blanked");
    EXPECT_EQ(window.localPid, std::uint32_t(client->processId())) << "it does own the window";
    expectNothingToStart(target);
}

struct ReplacedCase {
    const char* title;
    bool installedAgain; // a package upgrade; else removed
};

class ReplacedProgramSessionTest : public UnprovenOwnerSessionTest,
                                   public ::testing::WithParamInterface<ReplacedCase> {};

// The program file of a running process is replaced or removed: the kernel
// then names it "PATH (deleted)".
TEST_P(ReplacedProgramSessionTest, RecordsThePathOnlyWhereTheProgramIsAgain) {
    const ReplacedCase& c = GetParam();
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("xclock"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/bin/xclock"), program));
    const QString title = QString::fromUtf8(c.title);
    QProcess* clock = programs.start(program, {"-title", title});
    ASSERT_TRUE(clock->waitForStarted());
    ASSERT_TRUE(
        waitUntil([&] { return test::SessionPrograms::windowTitled(title).has_value(); }, 60000));
    ASSERT_TRUE(QFile::remove(program));
    if (c.installedAgain) {
        ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/bin/xclock"), program));
    }
    ASSERT_TRUE(QFileInfo(QStringLiteral("/proc/%1/exe").arg(clock->processId()))
                    .symLinkTarget()
                    .endsWith(QStringLiteral(" (deleted)")));

    const auto [window, target] = recorded(title);
    if (!c.installedAgain)
        return expectNothingToStart(target);
    EXPECT_EQ(target.appPath, program);
    ASSERT_TRUE(target.commandLine);
    EXPECT_EQ(target.commandLine->front(), QFile::encodeName(program));
}

INSTANTIATE_TEST_SUITE_P(Table, ReplacedProgramSessionTest,
                         ::testing::Values(ReplacedCase{"UpgradedInPlace", true},
                                           ReplacedCase{"Removed", false}),
                         [](const auto& info) { return std::string(info.param.title); });

} // namespace
} // namespace vellaro
