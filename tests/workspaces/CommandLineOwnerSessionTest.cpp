// Which command line a capture records for a window: only that of the local
// process the X server saw create it, and only when the window names this
// host and claims no other process. A client over ssh -X may claim any pid.
#include "platform/windows/X11WindowSystem.h"
#include "support/RunProgram.h"
#include "support/SessionPrograms.h"
#include "support/WaitUntil.h"
#include "workspaces/DesktopWindowAccess.h"
#include "workspaces/WindowAccess.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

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

class CommandLineOwnerSessionTest : public ::testing::TestWithParam<OwnerCase> {
protected:
    static void SetUpTestSuite() {
        // No desktop entries: each program is recorded by its command line.
        static QTemporaryDir noEntries;
        qputenv("XDG_DATA_DIRS", QFile::encodeName(noEntries.path()));
    }
    test::SessionPrograms programs;
};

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
    const QList<SweepTarget> targets = desktopWindowAccess().sweepTargets();
    const auto target = std::find_if(targets.begin(), targets.end(),
                                     [&](const SweepTarget& t) { return t.pid == seen->pid; });
    ASSERT_NE(target, targets.end());
    if (c.recordsCommand) {
        EXPECT_EQ(seen->localPid, seen->pid);
        ASSERT_TRUE(target->appPath);
        EXPECT_TRUE(target->appPath->endsWith(QStringLiteral("/xterm")))
            << target->appPath.value_or(QString()).toStdString();
        EXPECT_EQ(target->arguments, QStringList({QStringLiteral("-T"), title}));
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

} // namespace
} // namespace vellaro
