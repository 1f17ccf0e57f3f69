// Programs Vellaro starts do not inherit how Vellaro itself was launched:
// a GLib launcher or XDG autostart sets GIO_LAUNCHED_DESKTOP_FILE (and its
// _PID) on us, and a child that kept them would be named after our entry.
#include "platform/apps/AppIdentity.h"
#include "platform/apps/DesktopEntry.h"
#include "platform/apps/ProcessAppLauncher.h"
#include "platform/systemactions/ToolLauncher.h"
#include "platform/time/QtScheduler.h"
#include "support/SessionPrograms.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace vellaro {
namespace {

using test::waitUntil;

// The variables of a process, by name.
QHash<QByteArray, QByteArray> environmentOf(const QString& environFile) {
    // Reads a file laid out like /proc/<pid>/environ, where entries are NAME=value separated by
    // NUL bytes. A file that cannot be opened gives an empty hash, so every lookup on it then
    // comes back empty.
    QFile file(environFile);
    QHash<QByteArray, QByteArray> variables;
    if (!file.open(QIODevice::ReadOnly))
        return variables;
    // The last entry ends in a NUL, so the split leaves an empty piece at the end; it has no '='
    // and the check below skips it.
    for (const QByteArray& line : file.readAll().split('\0')) {
        // Only the first '=' splits an entry: "A=b=c" becomes A with value "b=c".
        const qsizetype equals = line.indexOf('=');
        // A position above zero skips entries with no '=' and entries with an empty name.
        if (equals > 0)
            variables.insert(line.left(equals), line.mid(equals + 1));
    }
    return variables;
}

// Before each test the three variables are set on the test process itself, so every child it
// starts would inherit them. TearDown removes them again so later tests in the same binary do not
// see them.
class ChildEnvironmentSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // As a launcher leaves them on a program it started.
        qputenv("GIO_LAUNCHED_DESKTOP_FILE", "/usr/share/applications/org.vellaro.Vellaro.desktop");
        // Set to our own pid, so a child that inherited it would carry a pid other than its own.
        qputenv("GIO_LAUNCHED_DESKTOP_FILE_PID",
                QByteArray::number(QCoreApplication::applicationPid()));
        qputenv("APPIMAGE", "/home/someone/Vellaro.AppImage");
    }
    void TearDown() override {
        for (const char* name :
             {"GIO_LAUNCHED_DESKTOP_FILE", "GIO_LAUNCHED_DESKTOP_FILE_PID", "APPIMAGE"})
            qunsetenv(name);
    }
};

// Starts xterm through ProcessAppLauncher and waits for the launch outcome. It then finds the
// window by title and reads the environment of the process that owns it.
TEST_F(ChildEnvironmentSessionTest, ALaunchedAppIsNamedAfterItsOwnEntry) {
    DesktopEntry entry;
    entry.id = QStringLiteral("envterm");
    entry.path = QStringLiteral("/data/applications/envterm.desktop");
    entry.type = QStringLiteral("Application");
    entry.name = QStringLiteral("EnvTerm");
    entry.exec = QStringLiteral("xterm -T EnvTerm");
    QtScheduler scheduler;
    ProcessAppLauncher launcher(scheduler);
    QObject context;
    std::optional<LaunchOutcome> outcome;
    // The callback only records the outcome. waitUntil keeps running the event loop until the
    // outcome has arrived.
    launcher.launch(entry, &context, [&](const LaunchOutcome& told) { outcome = told; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_EQ(outcome->state, LaunchOutcome::State::started) << outcome->error.toStdString();
    std::optional<ClientWindow> window;
    // The lookup repeats inside the wait, and the assignment keeps the last result for the checks
    // below.
    ASSERT_TRUE(waitUntil(
        [&] { return (window = test::SessionPrograms::windowTitled("EnvTerm")).has_value(); },
        60000));
    // A pid of 0 would send the read to /proc/0/environ, which does not exist.
    ASSERT_NE(window->pid, 0u);

    const auto variables = environmentOf(QStringLiteral("/proc/%1/environ").arg(window->pid));
    // encodeName turns the path into local file-name bytes, which is the form environ holds.
    EXPECT_EQ(variables.value("GIO_LAUNCHED_DESKTOP_FILE"), QFile::encodeName(entry.path));
    // Its own pid, not ours: the file names this process and no child of it.
    EXPECT_EQ(variables.value("GIO_LAUNCHED_DESKTOP_FILE_PID"), QByteArray::number(window->pid));
    EXPECT_FALSE(variables.contains("APPIMAGE"));
    // The pid alone, read back through AppIdentity, must lead to the same desktop file.
    EXPECT_EQ(AppIdentity::launchedDesktopFile(window->pid), entry.path);
    ::kill(pid_t(window->pid), SIGTERM);
    // Waits until the window has gone after SIGTERM, so no xterm is left behind for later tests.
    EXPECT_TRUE(waitUntil([] { return !test::SessionPrograms::windowTitled("EnvTerm"); }));
}

// cp copies /proc/self/environ, and "self" there is the cp process. The copied file is therefore
// the tool's own environment, read after the tool has exited.
TEST_F(ChildEnvironmentSessionTest, AToolGetsNoneOfTheLauncherVariables) {
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("environ"));
    const ToolLauncher tools(ToolLauncher::environmentPath());
    std::optional<int> status;
    tools.launch(QStringLiteral("cp"), {QStringLiteral("/proc/self/environ"), copy},
                 [&](int exit) { status = exit; });
    ASSERT_TRUE(waitUntil([&] { return status.has_value(); }));
    // A nonzero status means no copy was made, and environmentOf would then find nothing at all.
    ASSERT_EQ(*status, 0);
    const auto variables = environmentOf(copy);
    // PATH being present shows the environment was not simply emptied, so the three missing
    // variables were removed one by one.
    EXPECT_TRUE(variables.contains("PATH"));
    for (const char* name :
         {"GIO_LAUNCHED_DESKTOP_FILE", "GIO_LAUNCHED_DESKTOP_FILE_PID", "APPIMAGE"})
        EXPECT_FALSE(variables.contains(name)) << name;
}

} // namespace
} // namespace vellaro
