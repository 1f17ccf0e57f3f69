/*
 * Checks how an Exec value from a desktop entry becomes argument lists, and how ProcessAppLauncher
 * builds on that. A table of single lines covers quoting, escapes and field codes, plus lines that
 * must be refused: shell syntax, unknown codes or nothing to run. Each row goes through
 * DesktopEntry::parse, so the file's string escapes are applied before the quoting rules. A second
 * table expands lines with two documents into one or several commands. Two last tests cover
 * wrapping a terminal program in a terminal, and a refusal that is reported inside launch itself.
 */
#include "platform/apps/DesktopEntry.h"
#include "platform/apps/ExecLine.h"
#include "platform/apps/ProcessAppLauncher.h"
#include "platform/time/ManualScheduler.h"

#include <QObject>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

// One row: the Exec text and either the arguments it must yield or nothing, meaning it must be
// refused.
struct ExecCase {
    const char* name;
    const char* line;                  // as written in the file, before the string escapes
    std::vector<const char*> expected; // empty: malformed
};

class ExecLineTest : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecLineTest, SplitsTheCommandLine) {
    const ExecCase& c = GetParam();
    // A minimal entry with Name and Icon gives %c and %i something to expand to; the line ends in
    // a newline, as it would in a file.
    std::optional<DesktopEntry> entry = DesktopEntry::parse(
        QByteArray("[Desktop Entry]\nName=Text Editor\nIcon=accessories-text-editor\nExec=") +
            c.line + "\n",
        QStringLiteral("C"));
    ASSERT_TRUE(entry);
    // %k expands to the entry's path, which parse does not set, so it is set here before
    // splitting.
    entry->path = QStringLiteral("/usr/share/applications/editor.desktop");
    QString error;
    const std::optional<QStringList> arguments = ExecLine::arguments(*entry, &error);
    // A refused line must yield no arguments and must also leave an error text.
    if (c.expected.empty()) {
        // The message after << is only built when the expectation fails, that is when arguments
        // holds a value, so the dereference only runs on a value.
        EXPECT_FALSE(arguments) << c.name << ": "
                                << arguments->join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(error.isEmpty()) << c.name;
        return;
    }
    ASSERT_TRUE(arguments) << c.name << ": " << error.toStdString();
    QStringList expected;
    for (const char* argument : c.expected)
        expected << QString::fromUtf8(argument);
    EXPECT_EQ(*arguments, expected) << c.name;
}

// Two escape layers apply in order. In "prog\sarg" the string escape \s first becomes a space, and
// splitting then gives "prog" and "arg". In "C:\\\\dir" the four backslashes become two after the
// string escape and one after quoting.
INSTANTIATE_TEST_SUITE_P(
    Table, ExecLineTest,
    ::testing::Values(
        ExecCase{"plain words", "gedit --new-window", {"gedit", "--new-window"}},
        ExecCase{"repeated spaces", "gedit   --new-window ", {"gedit", "--new-window"}},
        ExecCase{"a quoted argument with spaces",
                 R"(sh -c "echo hi there")",
                 {"sh", "-c", "echo hi there"}},
        ExecCase{"escapes inside quotes",
                 R"(prog "a \"b\" \$HOME \`x\`")",
                 {"prog", "a \"b\" $HOME `x`"}},
        // In the file a literal backslash inside quotes takes four.
        ExecCase{"a backslash inside quotes", R"(prog "C:\\\\dir")", {"prog", "C:\\dir"}},
        ExecCase{"string escape \\s before quoting", R"(prog\sarg)", {"prog", "arg"}},
        ExecCase{"an empty quoted argument", R"(prog "" x)", {"prog", "", "x"}},
        ExecCase{"quotes joined to text", R"(prog --name="A B")", {"prog", "--name=A B"}},
        ExecCase{"file and URL codes vanish", "prog %U --flag %f", {"prog", "--flag"}},
        ExecCase{
            "a code inside an argument leaves the rest", "prog --open=%u", {"prog", "--open="}},
        ExecCase{"%% is a percent sign", "prog 100%%", {"prog", "100%"}},
        ExecCase{"%c is the name", "prog --title %c", {"prog", "--title", "Text Editor"}},
        ExecCase{"%k is the file", "prog %k", {"prog", "/usr/share/applications/editor.desktop"}},
        ExecCase{
            "%i is --icon and the icon", "prog %i", {"prog", "--icon", "accessories-text-editor"}},
        ExecCase{"deprecated codes vanish", "prog %d %D %n %N %v %m", {"prog"}},
        ExecCase{"an unbalanced quote", R"(prog "unfinished)", {}},
        ExecCase{"an unquoted semicolon", "prog ; rm -rf x", {}},
        ExecCase{"an unquoted pipe", "prog | cat", {}},
        ExecCase{"an unquoted dollar", "prog $HOME", {}},
        ExecCase{"an unquoted redirection", "prog > out", {}},
        ExecCase{"an unquoted backslash", R"(prog a\"b)", {}},
        ExecCase{"a lone backslash inside quotes", R"(prog "a\qb")", {}},
        ExecCase{"an unknown field code", "prog %z", {}},
        ExecCase{"a trailing percent sign", "prog %", {}}, ExecCase{"nothing to run", "   ", {}},
        ExecCase{"only a file code", "%f", {}}));

// commands holds one argument list for each launch the line needs.
struct DocumentsCase {
    const char* name;
    const char* line;
    std::vector<std::vector<const char*>> commands;
};

class ExecLineDocumentsTest : public ::testing::TestWithParam<DocumentsCase> {};

// Two documents: a local file with a space in its name and a web address.
TEST_P(ExecLineDocumentsTest, PassesTheDocumentsAsTheLineAsks) {
    const DocumentsCase& c = GetParam();
    DesktopEntry entry;
    // Only exec is set: none of these lines use %c, %i or %k.
    entry.exec = QString::fromUtf8(c.line);
    // The second document is not a local file. The expected rows show %f and %F pass its URL text
    // unchanged, while %u and %U write the local file as a file URL with the space encoded as %20.
    const QList<QUrl> documents{QUrl::fromLocalFile(QStringLiteral("/home/ada/my notes.txt")),
                                QUrl(QStringLiteral("https://example.org/a%20b"))};
    // %F and %U put every document into one command, while %f and %u repeat the whole command once
    // for each document. A line with no code gives a single command with no documents.
    const std::optional<QList<QStringList>> commands = ExecLine::commandsOpening(entry, documents);
    ASSERT_TRUE(commands) << c.name;
    QList<QStringList> expected;
    for (const auto& command : c.commands) {
        QStringList arguments;
        for (const char* argument : command)
            arguments << QString::fromUtf8(argument);
        expected << arguments;
    }
    EXPECT_EQ(*commands, expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExecLineDocumentsTest,
    ::testing::Values(
        DocumentsCase{"a file list in one launch",
                      "edit %F",
                      {{"edit", "/home/ada/my notes.txt", "https://example.org/a%20b"}}},
        DocumentsCase{
            "a URL list in one launch",
            "edit --new %U",
            {{"edit", "--new", "file:///home/ada/my%20notes.txt", "https://example.org/a%20b"}}},
        DocumentsCase{"one launch per file",
                      "edit %f",
                      {{"edit", "/home/ada/my notes.txt"}, {"edit", "https://example.org/a%20b"}}},
        DocumentsCase{"one launch per URL inside an argument",
                      "edit --open=%u",
                      {{"edit", "--open=file:///home/ada/my%20notes.txt"},
                       {"edit", "--open=https://example.org/a%20b"}}},
        DocumentsCase{"no field code takes no documents", "edit", {{"edit"}}}),
    [](const auto& info) {
        // Test parameter names may hold only letters, digits and underscores, so the spaces in
        // each row's name become underscores.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(ProcessAppLauncherTest, RunsTerminalProgramsInsideATerminal) {
    DesktopEntry entry;
    entry.exec = QStringLiteral("htop -d 10");
    entry.terminal = true;
    // With terminal set, the command is a terminal, then -e, then the split Exec words: 1 + 1 + 3
    // = 5 entries. No error text is wanted here.
    const std::optional<QStringList> command = ProcessAppLauncher::commandLine(entry, nullptr);
    ASSERT_TRUE(command);
    ASSERT_EQ(command->size(), 5);
    // Either terminal is accepted, whichever one commandLine picked on this system.
    EXPECT_TRUE(command->at(0).endsWith(QLatin1String("x-terminal-emulator")) ||
                command->at(0) == QLatin1String("xterm"))
        << command->at(0).toStdString();
    EXPECT_EQ(command->mid(1), (QStringList{"-e", "htop", "-d", "10"}));
}

TEST(ProcessAppLauncherTest, AMalformedLineStartsNothing) {
    DesktopEntry entry;
    entry.exec = QStringLiteral("touch \"unfinished");
    // The scheduler is never advanced, so an outcome present right after launch shows the refusal
    // came back during the call itself.
    ManualScheduler scheduler;
    ProcessAppLauncher launcher(scheduler);
    QObject context;
    std::optional<LaunchOutcome> outcome;
    launcher.launch(entry, &context, [&](const LaunchOutcome& told) { outcome = told; });
    ASSERT_TRUE(outcome) << "refused before it begins";
    EXPECT_EQ(outcome->state, LaunchOutcome::State::failed);
    // The exact text ExecLine gives for an unclosed quote reaches the caller unchanged.
    EXPECT_EQ(outcome->error, QStringLiteral("a quote is not closed"));
}

} // namespace
} // namespace vellaro
