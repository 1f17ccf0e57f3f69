/*
 * Checks how AppIdentity names the application behind a window from its clues, and how it finds
 * the desktop file a process was launched from in its environment. The table test builds an
 * identity over four installed entries, with a path look-up through an AppCatalog whose one data
 * folder is /data/local, and each case shows which clue wins over the others. The environment
 * tests feed either a fake process folder or raw NUL-separated bytes, and expect the file only
 * when the launch pid variable names exactly the asking process.
 */
#include "platform/apps/AppCatalog.h"
#include "platform/apps/AppIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Only the ID, the type and an optional StartupWMClass are set, which is all the class matching in
// the table needs.
DesktopEntry installed(const QString& id, const QString& startupWMClass = {}) {
    DesktopEntry entry;
    entry.id = id;
    entry.type = QStringLiteral("Application");
    entry.startupWMClass = startupWMClass;
    return entry;
}

struct IdentityCase {
    const char* name;
    AppIdentity::WindowClues clues;
    const char* expected;
};

class AppIdentityTest : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(AppIdentityTest, ResolvesTheWindowsApplication) {
    // The look-up turns a desktop file under /data/local/applications into an ID, joining a
    // subfolder with a dash: kde/konsole.desktop becomes kde-konsole.
    const AppCatalog catalog(AppCatalog::Options{{QStringLiteral("/data/local")}, {}, {}});
    // Two entries carry a StartupWMClass, so the table can match it against both the class and the
    // instance.
    const AppIdentity identity(
        {installed(QStringLiteral("org.gnome.TextEditor")), installed(QStringLiteral("xterm")),
         installed(QStringLiteral("code"), QStringLiteral("Code")),
         installed(QStringLiteral("jetbrains-idea"), QStringLiteral("jetbrains-idea-ce"))},
        [catalog](const QString& path) { return catalog.idForPath(path); });
    const IdentityCase& c = GetParam();
    // An expected empty string means no identity at all, as for a window that gives no clues.
    EXPECT_EQ(identity.forWindow(c.clues), QString::fromUtf8(c.expected)) << c.name;
}

using Clues = AppIdentity::WindowClues;
// An empty string stands for a clue the window does not give.
const QString none;

INSTANTIATE_TEST_SUITE_P(
    Table, AppIdentityTest,
    ::testing::Values(
        IdentityCase{"the toolkit's application ID wins over everything",
                     Clues{"org.gnome.TextEditor", "other.desktop", "/x/y.desktop", "code", "Code"},
                     "org.gnome.TextEditor"},
        IdentityCase{"KDE's desktop file, its suffix dropped",
                     Clues{none, "org.kde.dolphin.desktop", "/x/y.desktop", "dolphin", "dolphin"},
                     "org.kde.dolphin"},
        IdentityCase{
            "the launched desktop file in a data folder keeps its subfolder",
            Clues{none, none, "/data/local/applications/kde/konsole.desktop", "konsole", "Konsole"},
            "kde-konsole"},
        IdentityCase{"a launched desktop file elsewhere is named by its file",
                     Clues{none, none, "/opt/tool/tool.desktop", "x", "X"}, "tool"},
        IdentityCase{"StartupWMClass matches the class", Clues{none, none, none, "code", "Code"},
                     "code"},
        IdentityCase{"StartupWMClass matches the instance",
                     Clues{none, none, none, "jetbrains-idea-ce", "jetbrains-idea-ce"},
                     "jetbrains-idea"},
        IdentityCase{"an ID equal to the class ignoring case",
                     Clues{none, none, none, "xterm", "XTerm"}, "xterm"},
        IdentityCase{"an ID equal to the instance ignoring case",
                     Clues{none, none, none, "ORG.GNOME.TEXTEDITOR", "Unrelated"},
                     "org.gnome.TextEditor"},
        IdentityCase{"an unknown program is named by its class",
                     Clues{none, none, none, "xeyes", "XEyes"}, "XEyes"},
        IdentityCase{"only an instance", Clues{none, none, none, "solo", none}, "solo"},
        IdentityCase{"a silent window", Clues{}, ""}));

TEST(AppIdentityLaunchedFileTest, ReadsTheProcessEnvironment) {
    QTemporaryDir proc;
    ASSERT_TRUE(QDir(proc.path()).mkpath(QStringLiteral("42")));
    QFile environ(proc.path() + QStringLiteral("/42/environ"));
    ASSERT_TRUE(environ.open(QIODevice::WriteOnly));
    // The last variable gets no NUL of its own; writing sizeof bytes adds the literal's terminator
    // after it.
    static const char variables[] =
        "HOME=/h\0GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/a.desktop\0X=1\0"
        "GIO_LAUNCHED_DESKTOP_FILE_PID=42";
    environ.write(variables, sizeof variables);
    environ.close();
    EXPECT_EQ(AppIdentity::launchedDesktopFile(42, proc.path()),
              QStringLiteral("/usr/share/applications/a.desktop"));
    // With no folder for pid 43 the answer is empty, not an error.
    EXPECT_EQ(AppIdentity::launchedDesktopFile(43, proc.path()), QString()) << "no such process";
    EXPECT_EQ(AppIdentity::launchedDesktopFile(0, proc.path()), QString()) << "no pid";
}

struct EnvironCase {
    const char* name;
    QByteArray environ;
    const char* expected;
};

// NUL-separated variables, the literal's own terminator left out.
template <std::size_t N>
QByteArray variables(const char (&text)[N]) {
    // Dropping the terminator means a list ends without a NUL unless a case writes one, so the
    // table covers both endings.
    return QByteArray(text, N - 1);
}

class AppIdentityEnvironTest : public ::testing::TestWithParam<EnvironCase> {};

// Process 42's environment as the kernel lists it.
TEST_P(AppIdentityEnvironTest, TakesTheFileOnlyWhenItWasLaunchedForThisProcess) {
    const EnvironCase& c = GetParam();
    // The file counts only if GIO_LAUNCHED_DESKTOP_FILE_PID is exactly 42: 420 is rejected, in
    // either order of the two variables, and an empty value gives nothing.
    EXPECT_EQ(AppIdentity::launchedDesktopFileIn(c.environ, 42), QString::fromUtf8(c.expected))
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AppIdentityEnvironTest,
    ::testing::Values(
        EnvironCase{"no pid named: perhaps inherited from whoever was launched",
                    variables("GIO_LAUNCHED_DESKTOP_FILE=/a.desktop\0"), ""},
        EnvironCase{"launched as this process",
                    variables("GIO_LAUNCHED_DESKTOP_FILE_PID=42\0GIO_LAUNCHED_DESKTOP_FILE=/a."
                              "desktop\0"),
                    "/a.desktop"},
        EnvironCase{"inherited from the process that was launched",
                    variables("GIO_LAUNCHED_DESKTOP_FILE=/vellaro.desktop\0GIO_LAUNCHED_"
                              "DESKTOP_FILE_PID=7\0"),
                    ""},
        EnvironCase{"a pid that merely starts like ours",
                    variables("GIO_LAUNCHED_DESKTOP_FILE=/a.desktop\0GIO_LAUNCHED_DESKTOP_FILE_"
                              "PID=420"),
                    ""},
        EnvironCase{"the first of two, as getenv reads",
                    variables("GIO_LAUNCHED_DESKTOP_FILE=/a.desktop\0GIO_LAUNCHED_DESKTOP_FILE="
                              "/b.desktop\0GIO_LAUNCHED_DESKTOP_FILE_PID=42"),
                    "/a.desktop"},
        EnvironCase{"empty", QByteArray(), ""},
        EnvironCase{"an empty value",
                    variables("GIO_LAUNCHED_DESKTOP_FILE=\0GIO_LAUNCHED_DESKTOP_FILE_PID=42"), ""},
        EnvironCase{"only the pid", variables("GIO_LAUNCHED_DESKTOP_FILE_PID=42"), ""}));

} // namespace
} // namespace vellaro
