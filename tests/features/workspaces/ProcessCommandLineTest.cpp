/*
 * Tests how ProcessCommandLine splits a NUL-separated command line and how it reads one from a
 * proc-style folder under a byte limit. It also reads back the very long command line of a real
 * process, and checks that ProcessAppLauncher::runCommand starts a program in the recorded folder
 * without passing on extra descriptors. The parse and folder cases run as tables. The read tests
 * use either a fake /proc in a temporary folder or a detached shell that writes its own pid.
 */
#include "features/workspaces/ProcessCommandLine.h"

#include "platform/apps/ProcessAppLauncher.h"
#include "support/DetachedStart.h"
#include "support/ManualScheduler.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vellaro {
namespace {

// The literal's bytes, its own terminator left out.
template <std::size_t N>
QByteArray bytes(const char (&text)[N]) {
    // The literal "xterm\0" has N = 7. Dropping only the implicit terminator keeps six bytes that
    // end in the written NUL, which a plain char pointer constructor would cut off at the first
    // NUL.
    return QByteArray(text, N - 1);
}

struct ParseCase {
    const char* name;
    QByteArray cmdline;
    std::optional<QList<QByteArray>> expected;
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, SplitsAtEachNul) {
    EXPECT_EQ(ProcessCommandLine::parse(GetParam().cmdline), GetParam().expected);
}

// A single final NUL ends the line without adding an empty argument, so "prog\0\0b\0\0" gives four
// arguments with the last one empty. A line with no final NUL still yields its text, and an empty
// line, a NUL-only line or an empty first argument gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseTest,
    ::testing::Values(ParseCase{"Empty", QByteArray(), std::nullopt},
                      ParseCase{"ProgramOnly", bytes("xterm\0"), QList<QByteArray>{"xterm"}},
                      ParseCase{"WithArguments", bytes("xterm\0-T\0Notes\0"),
                                QList<QByteArray>{"xterm", "-T", "Notes"}},
                      ParseCase{"EmptyArgumentsKept", bytes("prog\0\0b\0\0"),
                                QList<QByteArray>{"prog", "", "b", ""}},
                      ParseCase{"RewrittenTitleWithoutEnd", bytes("worker: idle"),
                                QList<QByteArray>{"worker: idle"}},
                      ParseCase{"NulsOnly", QByteArray(66, '\0'), std::nullopt},
                      ParseCase{"EmptyProgramName", bytes("\0-c\0code\0"), std::nullopt},
                      ParseCase{"BytesKeptAsTheyAre", bytes("/bin/cat\0caf\xe9.txt\0"),
                                QList<QByteArray>{"/bin/cat", "caf\xe9.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A /proc of one process whose command line is `size` bytes long.
QString fakeProc(const QTemporaryDir& dir, qsizetype size) {
    QDir(dir.path()).mkpath(QStringLiteral("7"));
    QFile file(dir.filePath(QStringLiteral("7/cmdline")));
    file.open(QIODevice::WriteOnly);
    // With size 300 * 1024 the line is "aaa", a NUL, 307,195 'a's and a closing NUL. That makes
    // two arguments, the second of size - 5 bytes.
    QByteArray line(size, 'a');
    line[3] = '\0';
    line[size - 1] = '\0';
    file.write(line);
    return dir.path();
}

TEST(ProcessCommandLineTest, ReadsWholeOrRefusesAndNeverCuts) {
    QTemporaryDir dir;
    const QString proc = fakeProc(dir, 300 * 1024);
    // A limit equal to the file's size still reads it whole. One byte less gives TooLong with no
    // arguments rather than a cut line, so the limit is the largest size accepted.
    const ProcessCommandLine::Result whole = ProcessCommandLine::read(7, 300 * 1024, proc);
    EXPECT_EQ(whole.status, ProcessCommandLine::Status::Read);
    ASSERT_EQ(whole.arguments.size(), 2);
    EXPECT_EQ(whole.arguments[1].size(), 300 * 1024 - 5);

    const ProcessCommandLine::Result longer = ProcessCommandLine::read(7, 300 * 1024 - 1, proc);
    EXPECT_EQ(longer.status, ProcessCommandLine::Status::TooLong);
    EXPECT_TRUE(longer.arguments.isEmpty());

    // There is no folder for pid 8, and pid 0 is refused as well: both give Unreadable.
    EXPECT_EQ(ProcessCommandLine::read(8, 1024, proc).status,
              ProcessCommandLine::Status::Unreadable);
    EXPECT_EQ(ProcessCommandLine::read(0, 1024, proc).status,
              ProcessCommandLine::Status::Unreadable);
}

// A real process started with 10,000 arguments (1.24 MB), bytes that are not
// UTF-8 and an argv[0] of its own: the command line reads back byte for byte.
TEST(ProcessCommandLineTest, ARealCommandLineOverOneMebibyteComesBackExactly) {
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    // The shell waits for sleep (not the last command, so not exec'd over it).
    QList<QByteArray> argv{
        "renamed-shell", "-c", "echo $$ > \"$1\"; sleep 60; true", "sh", QFile::encodeName(pidFile),
        "caf\xe9.txt"};
    // Arguments of 120 repeated letters plus their index fill argv up to 10,000 entries. Counting
    // each argument's NUL, the total passes 1.2 MB, which the assertion below checks.
    for (int i = 0; argv.size() < 10000; ++i)
        argv.append(QByteArray(120, char('a' + i % 26)) + QByteArray::number(i));
    qsizetype total = 0;
    for (const QByteArray& argument : argv)
        total += argument.size() + 1;
    ASSERT_GT(total, 1200 * 1000);

    const LaunchOutcome outcome = test::startDetached("/bin/sh", argv);
    ASSERT_EQ(outcome.state, LaunchOutcome::State::started) << outcome.error.toStdString();
    QFile pid(pidFile);
    ASSERT_TRUE(test::waitUntil([&] { return pid.size() > 0; }));
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    // The pid comes from the shell's own $$, written to $1. toUInt gives 0 on a bad read, which
    // the next assertion rejects.
    const auto started = std::uint32_t(pid.readAll().trimmed().toUInt());
    ASSERT_NE(started, 0u);

    // Read with the default limit and /proc while the shell still sleeps. The status is asserted
    // only after the kill, so a failed read cannot skip the kill and leave the shell running.
    const ProcessCommandLine::Result line = ProcessCommandLine::read(started);
    // The shell and its sleep are a process group of their own.
    ::kill(-::getpgid(pid_t(started)), SIGTERM);
    ASSERT_EQ(line.status, ProcessCommandLine::Status::Read);
    EXPECT_EQ(line.arguments.size(), argv.size());
    // EXPECT_TRUE on == prints only the short message on failure, not both 10,000-entry lists.
    EXPECT_TRUE(line.arguments == argv) << "the command line differs";
}

struct FolderCase {
    const char* name;
    bool folderExists;
};

class RelaunchPlaceTest : public ::testing::TestWithParam<FolderCase> {};

// A relaunched program starts in the folder its process had, or at home when
// that is gone, and holds none of our descriptors beyond the standard three
// (here a file and a pipe that are not closed on exec).
TEST_P(RelaunchPlaceTest, StartsInTheRecordedFolderWithOnlyTheStandardDescriptors) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("work"));
    if (GetParam().folderExists) {
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    // The /dev/null descriptor and the pipe are both opened without close-on-exec and stay open
    // until runCommand returns. A launcher that let descriptors through would make them show up in
    // the child's list.
    const int file = ::open("/dev/null", O_RDONLY);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ASSERT_GE(file, 0);

    const QString report = dir.filePath(QStringLiteral("report"));
    // The script sends its output to report.part, prints its physical working folder and the
    // shell's open descriptors, then renames the file. Because report appears only once complete,
    // the wait below never reads a half-written list.
    const QList<QByteArray> argv{
        "sh", "-c", "exec > \"$1.part\"; pwd -P; ls /proc/$$/fd; mv \"$1.part\" \"$1\"", "sh",
        QFile::encodeName(report)};
    test::ManualScheduler scheduler;
    ProcessAppLauncher launcher(scheduler);
    QObject context;
    std::optional<LaunchOutcome> outcome;
    launcher.runCommand(QStringLiteral("/bin/sh"), argv, QFile::encodeName(folder), &context,
                        [&](const LaunchOutcome& told) { outcome = told; });
    ::close(file);
    ::close(pipe[0]);
    ::close(pipe[1]);
    ASSERT_TRUE(test::waitUntil([&] { return outcome.has_value(); }));
    ASSERT_EQ(outcome->state, LaunchOutcome::State::started) << outcome->error.toStdString();
    QFile written(report);
    ASSERT_TRUE(test::waitUntil([&] { return written.exists(); }));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = written.readAll().trimmed().split('\n');
    // pwd -P resolves symlinks, so the expected folder is made canonical too. This matters when
    // the temporary or home folder is reached through a symlink.
    const QString expected = GetParam().folderExists ? QDir(folder).canonicalPath()
                                                     : QDir(QDir::homePath()).canonicalPath();
    EXPECT_EQ(QFile::decodeName(lines.takeFirst()), expected);
    // Only 0, 1 and 2 should be listed, with stdout now pointing at the report file. The test's
    // file and pipe must not have reached the shell.
    EXPECT_EQ(lines, QList<QByteArray>({"0", "1", "2"}));
}

INSTANTIATE_TEST_SUITE_P(Table, RelaunchPlaceTest,
                         ::testing::Values(FolderCase{"TheFolderItHad", true},
                                           FolderCase{"HomeWhenTheFolderIsGone", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellaro
