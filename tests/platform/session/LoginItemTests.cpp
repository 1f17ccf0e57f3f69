/*
 * Exercises LoginItem, which reads, writes and masks an XDG autostart entry for a launcher path
 * across a user config folder and system config folders. Each test builds AutostartFolders: a
 * temporary home folder and one system folder, handed to LoginItem through its Folders value. It
 * writes entries by hand with writeFile, then checks status(), registerItem(), unregisterItem()
 * and the file text left behind. Two tests pass the written entry to desktop-file-validate and gio
 * launch through run(). The last test has Folders read its paths from XDG_CONFIG_HOME and
 * XDG_CONFIG_DIRS.
 */
#include "platform/session/LoginItem.h"

#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vellaro;

namespace {

// A user config folder and one system config folder, both temporary.
struct AutostartFolders {
    // Removed with its contents when the struct goes out of scope, so each case starts on empty
    // folders.
    QTemporaryDir temp;
    // Declared after temp, so its paths are taken from a directory that already exists. Neither
    // the home folder nor the system folder is created here.
    LoginItem::Folders folders{temp.filePath(QStringLiteral("home")),
                               {temp.filePath(QStringLiteral("system"))}};

    // The system folder's copy of the entry: the first configDirs entry, then autostart, then
    // LoginItem::fileName.
    QString systemEntry() const {
        return folders.configDirs.front() + QStringLiteral("/autostart/") +
               QLatin1String(LoginItem::fileName);
    }
    // Returns a new LoginItem on every call. The default launcher is the path that the register
    // test expects to see in Exec.
    LoginItem item(const QString& launcher = QStringLiteral("/opt/vellaro/vellaro")) const {
        return LoginItem(launcher, folders);
    }
};

// Missing parent folders are created first. ASSERT_TRUE in a void helper returns only from the
// helper, so a failed open fails the test while the caller carries on.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A missing or unreadable file reads as empty, and the tests compare that like any other text.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A minimal entry with neither Hidden nor X-GNOME-Autostart-enabled; the cases count it as
// enabled.
const QByteArray plainEntry = "[Desktop Entry]\nType=Application\nName=Vellaro\nExec=vellaro\n";

// Runs a program to its end; its exit code and everything it printed.
std::pair<int, QString> run(const QString& program, const QStringList& arguments) {
    QProcess process;
    // Stdout and stderr are merged, so the single read returns everything the program printed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(30000);
    // A crash or kill reports -1 instead of the exit code.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

} // namespace

TEST(LoginItem, StatusFollowsTheWinningEntry) {
    struct Case {
        const char* name;
        QByteArray user;   // empty: no user file
        QByteArray system; // empty: no system file
        LoginItem::Status expected;
    };
    // The rules these cases pin down: the user entry wins over the system one when both exist.
    // Hidden=true or X-GNOME-Autostart-enabled=false in the Desktop Entry group turns the entry
    // off. A Hidden key in any other group is ignored.
    const Case cases[] = {
        {"none", {}, {}, LoginItem::Status::notRegistered},
        {"ours", plainEntry + "X-GNOME-Autostart-enabled=true\n", {}, LoginItem::Status::enabled},
        {"ours hidden", plainEntry + "Hidden=true\n", {}, LoginItem::Status::notRegistered},
        {"system only", {}, plainEntry, LoginItem::Status::enabled},
        {"system under our Hidden", plainEntry + "Hidden=true\n", plainEntry,
         LoginItem::Status::notRegistered},
        {"ours over a hidden system one", plainEntry, plainEntry + "Hidden=true\n",
         LoginItem::Status::enabled},
        {"disabled",
         plainEntry + "X-GNOME-Autostart-enabled=false\n",
         {},
         LoginItem::Status::notRegistered},
        {"Hidden in another group",
         plainEntry + "[Desktop Action x]\nHidden=true\n",
         {},
         LoginItem::Status::enabled},
    };
    for (const Case& c : cases) {
        AutostartFolders folders;
        if (!c.user.isEmpty())
            writeFile(folders.item().entryPath(), c.user);
        if (!c.system.isEmpty())
            writeFile(folders.systemEntry(), c.system);
        // The item is built after the files are written, so status is read from what is on disk.
        EXPECT_EQ(folders.item().status(), c.expected) << c.name;
    }
}

// registerItem quotes the launcher path in Exec and sets X-GNOME-Autostart-enabled=true. With no
// system entry underneath, unregisterItem removes the user file outright.
TEST(LoginItem, RoundTripsWriteAndRemoveOurEntry) {
    AutostartFolders folders;
    LoginItem item = folders.item();
    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
    const QByteArray text = readFile(item.entryPath());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nExec=\"/opt/vellaro/vellaro\"\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nX-GNOME-Autostart-enabled=true\n")) << text.constData();

    ASSERT_TRUE(item.unregisterItem());
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    EXPECT_FALSE(QFileInfo::exists(item.entryPath()));
    // Turning off what is already off is no failure.
    EXPECT_TRUE(item.unregisterItem());
}

// With a system entry present, removing our file would leave the system entry winning. So
// unregisterItem writes a user entry with Hidden=true and leaves the system file byte for byte
// unchanged. Registering again replaces that mask with an entry that has no Hidden key.
TEST(LoginItem, RoundTripsOverASystemEntryMaskIt) {
    AutostartFolders folders;
    writeFile(folders.systemEntry(), plainEntry);
    LoginItem item = folders.item();
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);

    ASSERT_TRUE(item.unregisterItem());
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    EXPECT_TRUE(readFile(item.entryPath()).contains("\nHidden=true\n"));
    EXPECT_EQ(readFile(folders.systemEntry()), plainEntry);

    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
    EXPECT_FALSE(readFile(item.entryPath()).contains("Hidden"));
}

TEST(LoginItem, TurningOffThroughALinkMasksThePersonsEntryAndKeepsTheirLines) {
    // The user entry is a symbolic link to a file kept elsewhere. Each case runs twice, once
    // without and once with a system entry underneath.
    const std::pair<const char*, QByteArray> cases[] = {
        {"their own entry",
         "[Desktop Entry]\nType=Application\nName=Mine\nExec=/home/me/bin/mine --flag\n"},
        {"shown on purpose", "# mine\n[Desktop Entry]\nName=Mine\nHidden = false\nExec=mine\n"},
        {"another group first", "[Other]\nHidden=false\n\n[Desktop Entry]\nName=Mine\nExec=mine"},
    };
    // Expected text after masking. Hidden=true goes right after the Desktop Entry header. An
    // existing Hidden line in that group is rewritten as Hidden=true with no spaces. The same key
    // in another group stays as it was, and a missing final newline stays missing.
    const std::pair<const char*, QByteArray> masked[] = {
        {"their own entry", "[Desktop Entry]\nHidden=true\nType=Application\nName=Mine\nExec=/"
                            "home/me/bin/mine --flag\n"},
        {"shown on purpose", "# mine\n[Desktop Entry]\nName=Mine\nHidden=true\nExec=mine\n"},
        {"another group first",
         "[Other]\nHidden=false\n\n[Desktop Entry]\nHidden=true\nName=Mine\nExec=mine"},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        for (const bool overSystemEntry : {false, true}) {
            SCOPED_TRACE(std::string(cases[i].first) +
                         (overSystemEntry ? " over a system entry" : ""));
            AutostartFolders folders;
            if (overSystemEntry)
                writeFile(folders.systemEntry(), plainEntry);
            const QString theirs = folders.temp.filePath(QStringLiteral("dotfiles/mine.desktop"));
            writeFile(theirs, cases[i].second);
            LoginItem item = folders.item();
            QDir().mkpath(QFileInfo(item.entryPath()).path());
            // QFile::link makes a symbolic link on Unix, placed where our own entry file would go.
            ASSERT_TRUE(QFile::link(theirs, item.entryPath()));
            ASSERT_EQ(item.status(), LoginItem::Status::enabled);

            EXPECT_TRUE(item.unregisterItem());
            EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
            // The link itself survives; the change is written through it into the file it points
            // to.
            EXPECT_EQ(QFileInfo(item.entryPath()).symLinkTarget(), theirs);
            EXPECT_EQ(readFile(theirs), masked[i].second);
            // A second unregisterItem finds the entry already masked and returns true without
            // changing the text.
            EXPECT_TRUE(item.unregisterItem()) << "turning off again";
            EXPECT_EQ(readFile(theirs), masked[i].second);
        }
    }
    // Not a desktop entry: refused, and left as it is.
    AutostartFolders folders;
    // A link to a plain text file that has no Desktop Entry group: unregisterItem returns false
    // and writes nothing into it.
    const QString notes = folders.temp.filePath(QStringLiteral("dotfiles/notes.txt"));
    writeFile(notes, "shopping list\n");
    LoginItem item = folders.item();
    QDir().mkpath(QFileInfo(item.entryPath()).path());
    ASSERT_TRUE(QFile::link(notes, item.entryPath()));
    EXPECT_FALSE(item.unregisterItem());
    EXPECT_EQ(readFile(notes), "shopping list\n");
}

// Each awkward path is written so that desktop-file-validate accepts the
// entry and GLib's launcher starts exactly that file.
TEST(LoginItem, ExecStartsTheLauncherWhateverItsPathHolds) {
    // Each folder name holds a character that Exec quoting or the shell treats specially: a space,
    // a double quote, a dollar sign, backticks or a backslash.
    const char* folderNames[] = {"with space", "quote\"d", "dollar$HOME", "back`tick`",
                                 "back\\slash"};
    for (const char* folderName : folderNames) {
        AutostartFolders folders;
        const QString folder = folders.temp.filePath(QString::fromUtf8(folderName));
        const QString marker = folders.temp.filePath(QStringLiteral("ran"));
        const QString launcher = folder + QStringLiteral("/vellaro");
        // The launcher is a shell script that only touches the marker, so the marker appearing
        // shows it ran. The marker path is single-quoted and lies outside the awkward folder.
        writeFile(launcher, "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
        QFile::setPermissions(launcher, QFile::permissions(launcher) | QFile::ExeOwner);

        LoginItem item = folders.item(launcher);
        ASSERT_TRUE(item.registerItem()) << folderName;
        // desktop-file-validate must exit 0 and print nothing, so warnings fail the case as well
        // as errors.
        const auto [validateCode, validateOutput] =
            run(QStringLiteral("desktop-file-validate"), {item.entryPath()});
        EXPECT_EQ(validateCode, 0) << folderName << ": " << qPrintable(validateOutput);
        EXPECT_TRUE(validateOutput.isEmpty()) << folderName << ": " << qPrintable(validateOutput);

        // gio launch starts the entry through GLib; the marker is then polled for up to 20 s.
        const auto [launchCode, launchOutput] =
            run(QStringLiteral("gio"), {QStringLiteral("launch"), item.entryPath()});
        EXPECT_EQ(launchCode, 0) << folderName << ": " << qPrintable(launchOutput);
        EXPECT_TRUE(test::waitUntil([&] { return QFileInfo::exists(marker); }, 20000))
            << folderName << ": " << qPrintable(readFile(item.entryPath()));
    }
}

TEST(LoginItem, PathsNoDesktopCanStartAreRefused) {
    // A percent sign, a newline, a tab and an empty path. execValue gives an empty string for
    // each, and registerItem then writes no file.
    const char* launchers[] = {"/opt/100%/vellaro", "/opt/line\nbreak/vellaro",
                               "/opt/tab\there/vellaro", ""};
    for (const char* launcher : launchers) {
        AutostartFolders folders;
        LoginItem item = folders.item(QString::fromUtf8(launcher));
        EXPECT_TRUE(LoginItem::execValue(QString::fromUtf8(launcher)).isEmpty()) << launcher;
        EXPECT_FALSE(item.registerItem()) << launcher;
        EXPECT_FALSE(QFileInfo::exists(item.entryPath())) << launcher;
        EXPECT_EQ(item.status(), LoginItem::Status::notRegistered) << launcher;
    }
}

TEST(LoginItem, AFolderThatCannotBeWrittenFailsAndStaysOff) {
    AutostartFolders folders;
    // A file where the autostart folder belongs: unwritable even for root.
    writeFile(folders.folders.configHome + QStringLiteral("/autostart"), "not a folder");
    LoginItem item = folders.item();
    EXPECT_FALSE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);

    writeFile(folders.systemEntry(), plainEntry);
    // With the user folder blocked, the Hidden mask cannot be written over the system entry, so
    // unregisterItem returns false and the system entry keeps the item enabled.
    EXPECT_FALSE(item.unregisterItem());
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
}

TEST(LoginItem, FoldersComeFromTheEnvironmentWithXdgDefaults) {
    // Relative entries in XDG_CONFIG_DIRS are dropped. A relative XDG_CONFIG_HOME falls back to
    // ~/.config, and an unset XDG_CONFIG_DIRS gives /etc/xdg.
    qputenv("XDG_CONFIG_HOME", "/tmp/conf");
    qputenv("XDG_CONFIG_DIRS", "/a:relative:/b");
    LoginItem::Folders folders = LoginItem::Folders::fromEnvironment();
    EXPECT_EQ(folders.configHome, QStringLiteral("/tmp/conf"));
    EXPECT_EQ(folders.configDirs, (QStringList{QStringLiteral("/a"), QStringLiteral("/b")}));

    qputenv("XDG_CONFIG_HOME", "relative");
    qunsetenv("XDG_CONFIG_DIRS");
    folders = LoginItem::Folders::fromEnvironment();
    EXPECT_EQ(folders.configHome, QDir::homePath() + QStringLiteral("/.config"));
    EXPECT_EQ(folders.configDirs, QStringList{QStringLiteral("/etc/xdg")});
}
