// Whether an update may be renamed over the file it replaces: a writable
// file in a shared sticky folder (another person's AppImage in /srv/apps)
// is not ours to replace.
#include "platform/updater/RenameRight.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vellaro {
namespace {

// Exercises the rule on owner data alone: the folder must be writable, and in a sticky folder the
// caller must own the file or the folder, or be uid 0.
TEST(RenameRight, FollowsTheStickyBitAndTheOwners) {
    const uid_t me = 1000;
    const uid_t other = 1001;
    struct Case {
        const char* name;
        // The fields in order, as the case names show: file owner, folder owner, whether the
        // folder is sticky, and whether it is writable.
        RenameRight::Owners owners;
        uid_t me;
        bool allowed;
    };
    // Example: {other, other, true, true} is refused for uid 1000 but allowed for uid 0; without a
    // writable folder, even uid 0 is refused.
    const Case cases[] = {
        {"own file, own folder", {me, me, false, true}, me, true},
        {"another's file in a shared folder", {other, other, false, true}, me, true},
        {"another's file in a sticky folder", {other, other, true, true}, me, false},
        {"another's file in a sticky folder of ours", {other, me, true, true}, me, true},
        {"own file in another's sticky folder", {me, other, true, true}, me, true},
        {"a folder we cannot write", {me, me, false, false}, me, false},
        {"the superuser in a sticky folder", {other, other, true, true}, 0, true},
        {"the superuser where nobody may write", {other, other, false, false}, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RenameRight::allows(c.owners, c.me), c.allowed) << c.name;
    }
}

// Runs against real files in a temporary folder made by the test's own account, so every plain
// file here is ours.
TEST(RenameRight, LooksAtTheFileAsTheSystemShowsIt) {
    QTemporaryDir dir;
    const QString sticky = dir.filePath("shared");
    ASSERT_TRUE(QDir().mkdir(sticky));
    // Mode 01777: writable by all, with the sticky bit set.
    ASSERT_EQ(::chmod(QFile::encodeName(sticky).constData(), 01777), 0);
    const auto write = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("image") == 5;
    };
    ASSERT_TRUE(write(dir.filePath("Vellaro.AppImage")));
    ASSERT_TRUE(write(sticky + "/Vellaro.AppImage"));
    // The link points at an own, replaceable file, yet it must be refused because it is a link.
    ASSERT_TRUE(QFile::link(dir.filePath("Vellaro.AppImage"), dir.filePath("link.AppImage")));
    ASSERT_TRUE(QDir().mkdir(dir.filePath("folder.AppImage")));
    struct Case {
        const char* name;
        QString path;
        bool allowed;
    };
    // Only regular files pass; a link, a folder or a missing path is refused.
    const Case cases[] = {
        {"own file", dir.filePath("Vellaro.AppImage"), true},
        {"own file in a sticky folder", sticky + "/Vellaro.AppImage", true},
        {"a link", dir.filePath("link.AppImage"), false},
        {"a folder", dir.filePath("folder.AppImage"), false},
        {"nothing", dir.filePath("missing.AppImage"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RenameRight::allows(c.path), c.allowed) << c.name;
    }
}

// Another person's AppImage in a shared sticky folder, judged by a process
// of a third account: the sticky bit needs a second account to show.
TEST(RenameRight, AnotherPersonsFileInAStickyFolderIsNotOurs) {
    // Making files of other accounts needs chown, so without superuser rights the test is skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to make files of other accounts";
    // Two ids distinct from each other and from root, so neither gets the superuser's exemption.
    const uid_t person = 65533;
    const uid_t us = 65534;
    // Outside the test's own private TMPDIR, which the other account cannot enter.
    QTemporaryDir dir("/tmp/vellaro-rename-right-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    // 0755 lets the non-root child enter the folder and look at the files.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString shared = dir.filePath("apps");
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    struct Case {
        const char* name;
        uid_t owner;
        bool allowed;
    };
    const Case cases[] = {{"another person's", person, false}, {"our own", us, true}};
    for (const Case& c : cases) {
        const QString path = shared + "/" + QString::fromLatin1(c.name) + ".AppImage";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // Writable by anyone: that alone must not make it ours.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
        // Gives the file to the case's owner, while the child below always runs as us.
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), c.owner, c.owner), 0);
        // The check runs in a child that drops to us, so allows sees that account's view; the
        // parent stays root so it can build the next case.
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The group must be set before the user, because after setuid the process may no
            // longer change its group; exit status 2 marks a failed drop and fails the
            // expectation.
            if (::setgid(us) != 0 || ::setuid(us) != 0)
                ::_exit(2);
            ::_exit(RenameRight::allows(path) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // The child reports the result of allows as its exit status: 1 for allowed, 0 for refused.
        EXPECT_EQ(WEXITSTATUS(status), c.allowed ? 1 : 0) << c.name;
    }
}

} // namespace
} // namespace vellaro
