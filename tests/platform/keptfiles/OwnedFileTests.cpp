/*
 * Tests OwnedFile's reading, writing, moving aside, tail reading, syncing and clean-up of
 * abandoned temporaries, together with OwnedFileWriter, against real files, links, FIFOs and
 * devices in temporary folders on Linux. A shared list of bad paths from the test support is
 * planted at each path, to show that anything but a regular file, or a link to one, is refused and
 * left as it was found. Forked children that leave through _exit in the middle of a save stand in
 * for crashed writers. Their temporaries must be removed while a live writer's temporary is kept,
 * even when cleaning from another PID namespace or under another host's name. An inotify watch
 * shows that a FIFO is never opened.
 */
#include "core/FileDescriptor.h"
#include "platform/keptfiles/OwnedFile.h"
#include "platform/keptfiles/OwnedFileWriter.h"
#include "platform/keptfiles/SetAsideNotice.h"
#include "platform/keptfiles/SetAsideNoticeTestAccess.h"
#include "support/BadPaths.h"
#include "support/WriteTextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

using namespace vellaro;
using test::badPaths;
using test::kindOf;

namespace {

// Gives empty bytes when the file cannot be opened, so a missing file and an empty one compare
// alike.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// This is the byte limit shared by the read and write tests. The bad-path planting also receives
// it, so that its over-limit file can exceed it.
constexpr qint64 limit = 64;

// The name of the temporary a writer of `path` killed during its save
// left; empty unless it left exactly one.
QString abandonedTemporaryOf(const QString& path) {
    // The child opens a writer of the path with a limit of 1024, writes "new", and then leaves
    // through _exit. _exit skips the writer's destructor and any replace, so the temporary stays
    // behind as a crashed save's would.
    const pid_t killed = ::fork();
    if (killed == 0) {
        OwnedFileWriter writer(path, 1024);
        ::_exit(writer.isOpen() && writer.write("new") ? 0 : 1);
    }
    int status = 0;
    // The child exits with 0 only if the writer opened and the write succeeded. Any other status,
    // or a failed wait, gives an empty name.
    if (::waitpid(killed, &status, 0) != killed || status != 0)
        return {};
    const QFileInfo file(path);
    // The pattern matches the file's name followed by a dot and at least one more character, so
    // the original file itself is never counted.
    const QStringList left =
        file.dir().entryList({file.fileName() + QStringLiteral(".?*")}, QDir::Files);
    // Two or more leftovers give an empty name too, so the callers' ASSERT fails rather than
    // picking one at random.
    return left.size() == 1 ? left.first() : QString();
}

} // namespace

TEST(OwnedFile, ReadsOnlyRegularFilesWithinTheLimit) {
    QTemporaryDir temp;
    // Every planted bad entry must read as unreadable and carry a reason.
    for (const test::BadPath& bad : badPaths()) {
        SCOPED_TRACE(bad.name);
        const QString path = temp.filePath(QString::fromLatin1(bad.name));
        ASSERT_TRUE(bad.plant(path, temp.path(), limit));
        const OwnedFile::ReadResult result = OwnedFile::read(path, limit);
        EXPECT_EQ(result.status, OwnedFile::ReadStatus::unreadable);
        EXPECT_FALSE(result.error.isEmpty());
    }
    const QString real = temp.filePath(QStringLiteral("real"));
    // Exactly 64 bytes is accepted, so the reader's limit is inclusive.
    ASSERT_TRUE(test::writeTextFile(real, QByteArray(limit, 'a'))); // at the limit
    const QString linked = temp.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(real, linked));
    // A link to a regular file is followed, and its target's content is returned.
    EXPECT_EQ(OwnedFile::read(linked, limit).data, QByteArray(limit, 'a'));
    EXPECT_EQ(OwnedFile::read(temp.filePath(QStringLiteral("absent")), limit).status,
              OwnedFile::ReadStatus::missing);
}

TEST(OwnedFile, WritesOnlyRegularFilesAndNewPaths) {
    QTemporaryDir temp;
    for (const test::BadPath& bad : badPaths()) {
        // The over-limit entry is a plain regular file, which a write replaces, so it does not
        // belong in this list of refusals.
        if (QByteArray(bad.name) == "a file over the limit")
            continue; // a regular file: replaced
        SCOPED_TRACE(bad.name);
        // Each case gets a folder of its own, so the listing below can show that nothing but the
        // planted entry is there.
        QDir folder(temp.filePath(QString::fromLatin1(bad.name)));
        ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
        const QString path = folder.filePath(QStringLiteral("kept"));
        ASSERT_TRUE(bad.plant(path, temp.path(), limit));
        const QString found = kindOf(path);
        QString error;
        EXPECT_FALSE(OwnedFile::write(path, "new", limit, &error));
        EXPECT_FALSE(error.isEmpty());
        // The entry is of the same kind afterwards: the refused write neither replaced it nor
        // wrote through it.
        EXPECT_EQ(kindOf(path), found);
        // Hidden and system entries are listed too, so a leftover temporary would show even if it
        // were a dot file or a special node.
        EXPECT_EQ(
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("kept")});
    }
    // A device node of the test's own (as root) stays one.
    const QString device = test::zeroDevice(temp.path());
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(device).constData(), &before), 0);
    EXPECT_TRUE(S_ISCHR(before.st_mode));

    // Neither new nor new/folder exists, so the write must create both.
    const QString fresh = temp.filePath(QStringLiteral("new/folder/file"));
    EXPECT_TRUE(OwnedFile::write(fresh, "one", limit));
    EXPECT_EQ(contentOf(fresh), "one");
    // A non-default mode is set first, so that the check after the write through the link shows
    // the mode survives a replacement.
    ASSERT_EQ(::chmod(QFile::encodeName(fresh).constData(), 0640), 0);
    const QString link = temp.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(fresh, link));
    // Writing through a link replaces the target's content while the link stays a link to the same
    // file.
    EXPECT_TRUE(OwnedFile::write(link, "two", limit)); // written through
    EXPECT_EQ(kindOf(link), QStringLiteral("link to ") + fresh);
    EXPECT_EQ(contentOf(fresh), "two");
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &after), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits.
    EXPECT_EQ(after.st_mode & 07777, 0640u); // the file's mode is kept
}

TEST(OwnedFile, NeverWritesAFileItsReaderWouldRefuse) {
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("f"));
    // A write of exactly the limit succeeds, and the reader accepts what was written.
    ASSERT_TRUE(OwnedFile::write(path, QByteArray(limit, 'a'), limit));
    EXPECT_EQ(OwnedFile::read(path, limit).data, QByteArray(limit, 'a'));
    QString error;
    // One byte over the limit is refused before anything is placed. The writer applies the same
    // inclusive limit as the reader.
    EXPECT_FALSE(OwnedFile::write(path, QByteArray(limit + 1, 'b'), limit, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contentOf(path), QByteArray(limit, 'a'));
    // No temporary is left beside the file after the refused write.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList{QStringLiteral("f")});
}

TEST(OwnedFile, MovesAsideUnderAFreshNameAndTellsThePersonOnce) {
    QStringList told;
    // Each notice body is recorded, so the count below shows how many notices the two moves
    // posted.
    SetAsideNoticeTestAccess::setPoster([&](const QString&, const QString& body) { told << body; });
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("f.json"));
    ASSERT_TRUE(test::writeTextFile(path, "first"));
    const QString one = OwnedFile::moveAside(path);
    // A link is moved itself, never what it names.
    const QString target = temp.filePath(QStringLiteral("target"));
    ASSERT_TRUE(test::writeTextFile(target, "second"));
    // The path now holds a link, so the second move shows what happens to a link.
    ASSERT_TRUE(QFile::link(target, path));
    const QString two = OwnedFile::moveAside(path);
    SetAsideNoticeTestAccess::setPoster({});

    ASSERT_FALSE(one.isEmpty());
    ASSERT_FALSE(two.isEmpty());
    // The two names differ even when both moves fall within the same second. The optional -N
    // suffix in the pattern allows for this.
    EXPECT_NE(one, two);
    // The name is the original name, then ".rejected-", then a UTC stamp of eight digits, T, six
    // digits and Z, and possibly a numeric suffix.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("f\\.json\\.rejected-\\d{8}T\\d{6}Z(-\\d+)?$"))
                    .match(two)
                    .hasMatch());
    EXPECT_EQ(contentOf(one), "first");
    EXPECT_EQ(kindOf(two), QStringLiteral("link to ") + target);
    EXPECT_EQ(contentOf(target), "second");
    EXPECT_FALSE(OwnedFile::exists(path));
    // Only one notice was posted, naming the first copy, even though there were two moves.
    EXPECT_EQ(told, QStringList{QStringLiteral("Vellaro could not read f.json; it was kept as ") +
                                one + QStringLiteral(" and the defaults are in use")});
    QString error;
    // With nothing left at the path, the move gives an empty name and a reason.
    EXPECT_TRUE(OwnedFile::moveAside(path, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

// Opening some devices acts on them, and opening a FIFO wakes its writer:
// what is not a regular file is looked at, never opened.
TEST(OwnedFile, AFileOfOursIsReadOnlyWhereItStandsItself) {
    QTemporaryDir temp;
    const QString real = temp.filePath(QStringLiteral("real"));
    ASSERT_TRUE(test::writeTextFile(real, "manifest and footer"));
    const QString linked = temp.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(real, linked));
    struct Case {
        QString path;
        qint64 count;
        OwnedFile::ReadStatus status;
        QByteArray tail;
    };
    const Case cases[] = {
        {real, 6, OwnedFile::ReadStatus::ok, "footer"},
        {real, 1000, OwnedFile::ReadStatus::ok, "manifest and footer"},
        {real, 0, OwnedFile::ReadStatus::ok, ""},
        // Even a link to a regular file: a name of ours it is not.
        {linked, 6, OwnedFile::ReadStatus::unreadable, ""},
        {temp.filePath(QStringLiteral("absent")), 6, OwnedFile::ReadStatus::missing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " " + std::to_string(c.count));
        const OwnedFile::ReadResult result = OwnedFile::readOwnTail(c.path, c.count);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.data, c.tail);
        // The error is empty exactly when the status is ok.
        EXPECT_EQ(result.error.isEmpty(), c.status == OwnedFile::ReadStatus::ok);
        // openOwn succeeds in exactly the cases where readOwnTail does.
        EXPECT_EQ(OwnedFile::openOwn(c.path).isValid(), c.status == OwnedFile::ReadStatus::ok);
    }
    for (const test::BadPath& bad : badPaths()) {
        SCOPED_TRACE(bad.name);
        const QString path = temp.filePath(QString::fromLatin1(bad.name));
        ASSERT_TRUE(bad.plant(path, temp.path(), limit));
        // Of the planted entries only the over-limit file is regular. A tail read of limit bytes
        // succeeds on it because a tail read needs only the last bytes.
        const bool regular = QLatin1String(bad.name) == QLatin1String("a file over the limit");
        EXPECT_EQ(OwnedFile::readOwnTail(path, limit).status,
                  regular ? OwnedFile::ReadStatus::ok : OwnedFile::ReadStatus::unreadable);
        QString error;
        EXPECT_EQ(OwnedFile::openOwn(path, &error).isValid(), regular);
        EXPECT_EQ(error.isEmpty(), regular);
    }
}

TEST(OwnedFile, WhatIsNotARegularFileIsNeverOpened) {
    QTemporaryDir temp;
    // A FIFO under a store-like name. Opening it for reading would block until some writer came.
    const QString fifo = temp.filePath(QStringLiteral("defaults.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString linked = temp.filePath(QStringLiteral("linked.ini"));
    ASSERT_TRUE(QFile::link(fifo, linked));
    // A non-blocking inotify watch for IN_OPEN on the FIFO. Any open by the code under test,
    // directly or through the link, queues an event.
    const FileDescriptor watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    ASSERT_TRUE(watch.isValid());
    ASSERT_GE(::inotify_add_watch(watch.get(), QFile::encodeName(fifo).constData(), IN_OPEN), 0);

    for (const QString& path : {fifo, linked}) {
        const OwnedFile::ReadResult result = OwnedFile::read(path, 1024);
        EXPECT_EQ(result.status, OwnedFile::ReadStatus::unreadable);
        // The exact reason is given, also when the FIFO is reached through the link.
        EXPECT_EQ(result.error, QStringLiteral("it is not a regular file"));
        EXPECT_EQ(OwnedFile::readOwnTail(path, 1024).status, OwnedFile::ReadStatus::unreadable);
        EXPECT_FALSE(OwnedFile::openOwn(path).isValid());
    }
    char events[4096];
    // A non-blocking read with no queued events fails with EAGAIN, which shows that none of the
    // calls above opened the FIFO.
    EXPECT_EQ(::read(watch.get(), events, sizeof events), -1);
    EXPECT_EQ(errno, EAGAIN);
}

TEST(OwnedFile, LinksThatCannotBeFollowedSayWhy) {
    QTemporaryDir temp;
    const QString loop = temp.filePath(QStringLiteral("loop"));
    ASSERT_TRUE(QFile::link(temp.filePath(QStringLiteral("loop-back")), loop));
    // Two links that name each other, so following either one never ends.
    ASSERT_TRUE(QFile::link(loop, temp.filePath(QStringLiteral("loop-back"))));
    const QString missing = temp.filePath(QStringLiteral("missing"));
    // A link to a name that does not exist.
    ASSERT_TRUE(QFile::link(temp.filePath(QStringLiteral("nothing")), missing));
    const QString process = temp.filePath(QStringLiteral("process"));
    // A link into /proc, where no file can be made beside the target for the write.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), process));
    const std::pair<QString, QString> cases[] = {
        {loop, QStringLiteral("it is a link in a loop")},
        {missing, QStringLiteral("it is a link to a missing file")},
        {process, QStringLiteral("cannot write beside /proc/")},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        EXPECT_FALSE(OwnedFile::write(path, "x", 1024, &error));
        // startsWith, because the error may carry further detail after the reason.
        EXPECT_TRUE(error.startsWith(why)) << error.toStdString();
        // The /proc link is only checked for writing. Its read error is not compared.
        if (path != process) {
            EXPECT_EQ(OwnedFile::read(path, 1024).error, why);
        }
    }
}

TEST(OwnedFile, RemovesOnlyTemporariesOfWritersThatAreGone) {
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("f.ini"));
    ASSERT_TRUE(test::writeTextFile(path, "old"));
    // A writer killed during its save leaves its temporary.
    const QStringList abandoned = {abandonedTemporaryOf(path)};
    ASSERT_FALSE(abandoned.first().isEmpty());

    // One still writing, names a person chose, and a link in a temporary's form.
    OwnedFileWriter running(path, 1024);
    ASSERT_TRUE(running.isOpen());
    // Names that look like the file's siblings but were not made by a writer. Each must survive
    // the clean-up.
    const QStringList personal = {QStringLiteral("f.ini.backup"), QStringLiteral("f.ini.Zz9Yy8"),
                                  QStringLiteral("f.ini.new-a1B2c3"),
                                  QStringLiteral("f.ini.rejected-20260101T000000Z")};
    for (const QString& name : personal)
        ASSERT_TRUE(test::writeTextFile(temp.filePath(name), "x"));
    ASSERT_TRUE(QFile::link(path, temp.filePath(QStringLiteral("f.ini.linked"))));
    // The listing is sorted by name and includes system entries, so it can be compared whole after
    // the clean-up.
    const QStringList before = QDir(temp.path()).entryList(QDir::Files | QDir::System, QDir::Name);

    // The result is the full path of every removed entry: here only the abandoned temporary.
    EXPECT_EQ(OwnedFile::removeStaleTemporaries(path),
              QStringList{temp.filePath(abandoned.first())});
    QStringList expected = before;
    expected.removeOne(abandoned.first());
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::System, QDir::Name), expected);
    // The running writer can still finish, so its temporary was kept.
    EXPECT_TRUE(running.write("newer") && running.replace()) << running.errorString().toStdString();
}

// Runs `work` in a process of a PID namespace of its own (with a user
// namespace where this user may not make one alone). Its exit status, or
// -1 when no namespace could be made here.
int inOwnPidNamespace(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The process first tries a new PID namespace directly. This fails for a user without the
        // needed privilege, which leads to the user-namespace route.
        if (::unshare(CLONE_NEWPID) != 0) {
            // Maps the current user id to itself for one id, so files keep their owner inside the
            // namespace.
            const QByteArray uidMap =
                QByteArray::number(::getuid()) + ' ' + QByteArray::number(::getuid()) + " 1\n";
            if (::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0)
                ::_exit(100);
            const int map = ::open("/proc/self/uid_map", O_WRONLY | O_CLOEXEC);
            if (map < 0 || ::write(map, uidMap.constData(), size_t(uidMap.size())) < 0)
                ::_exit(100);
            ::close(map);
        }
        // The namespace holds the children made from now on.
        const pid_t inside = ::fork();
        // The grandchild is the first process in the new namespace, so it sees no outside process
        // under its own PID.
        if (inside == 0)
            ::_exit(work());
        int status = 0;
        ::waitpid(inside, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 101);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An abnormal exit of the outer child, or the 100 marker, gives -1. Any other status is work's
    // own result.
    return WIFEXITED(status) && WEXITSTATUS(status) != 100 ? WEXITSTATUS(status) : -1;
}

TEST(OwnedFile, ATemporaryIsRemovedOnlyWhenItsWriterHoldsItNoLonger) {
    struct Case {
        const char* name;
        bool cleanerInOwnPidNamespace;
        // The temporaries as found under another host's name: a writer on
        // another computer sharing the home, or this one before its name changed.
        bool anotherHost;
    };
    for (const Case& c : {Case{"cleaned from another PID namespace", true, false},
                          Case{"written under another host's name", false, true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir temp;
        const QString path = temp.filePath(QStringLiteral("f.ini"));
        ASSERT_TRUE(test::writeTextFile(path, "old"));
        // A writer killed during its save, and one still writing.
        const QString dead = abandonedTemporaryOf(path);
        ASSERT_FALSE(dead.isEmpty());
        OwnedFileWriter running(path, 1024);
        ASSERT_TRUE(running.isOpen() && running.write("newer"));
        // Two temporaries match in sorted order. The live one is whichever of the two is not the
        // dead one.
        QString live = QDir(temp.path()).entryList({QStringLiteral("f.ini.?*")}).last();
        if (live == dead)
            live = QDir(temp.path()).entryList({QStringLiteral("f.ini.?*")}).first();
        ASSERT_NE(live, dead);
        QString deadNow = dead;
        if (c.anotherHost) {
            // Matches the host part of a temporary's name: the segment after the save prefix, up
            // to the next dot.
            const QRegularExpression host(QStringLiteral("vellaro-save\\.[^.]+\\."));
            const auto rename = [&](const QString& name) {
                QString renamed = name;
                renamed.replace(host, QStringLiteral("vellaro-save.other-host."));
                EXPECT_TRUE(QFile::rename(temp.filePath(name), temp.filePath(renamed)));
                return renamed;
            };
            // Both temporaries are renamed, so the cleaner cannot match either one to this host.
            live = rename(live);
            deadNow = rename(dead);
        }

        const auto clean = [&] { return OwnedFile::removeStaleTemporaries(path).size(); };
        if (c.cleanerInOwnPidNamespace) {
            // From inside the new namespace the writers' PIDs are not visible, so liveness cannot
            // rest on the PID alone.
            const int removed = inOwnPidNamespace([&] { return int(clean()); });
            // If no namespace could be made here, the case is reported as skipped instead of
            // failed.
            if (removed < 0) {
                std::printf("skipped: no PID namespace can be made here\n");
                continue;
            }
            // Exactly one entry is removed, the dead one, in both cases.
            EXPECT_EQ(removed, 1);
        } else {
            EXPECT_EQ(clean(), 1u);
        }
        EXPECT_FALSE(QFile::exists(temp.filePath(deadNow)));
        // The live temporary survives even though its PID or its host could not be checked from
        // where the cleaner ran.
        EXPECT_TRUE(QFile::exists(temp.filePath(live)));
        // After a rename the running writer's temporary no longer has the name the writer holds,
        // so the replace is checked only when nothing was renamed.
        if (!c.anotherHost) {
            EXPECT_TRUE(running.replace()) << running.errorString().toStdString();
            QFile placed(path);
            ASSERT_TRUE(placed.open(QIODevice::ReadOnly));
            EXPECT_EQ(placed.readAll(), "newer");
        }
    }
}

TEST(OwnedFile, SyncsATreeBeforeItIsPutInPlace) {
    QTemporaryDir temp;
    const QString tree = temp.filePath(QStringLiteral("versions/.2.partial"));
    ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/bin")));
    ASSERT_TRUE(test::writeTextFile(tree + QStringLiteral("/bin/vellaro"), "binary"));
    // The tree holds a folder, a regular file and a link to a device, and syncTree must still
    // succeed.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), tree + QStringLiteral("/zero")));
    EXPECT_TRUE(OwnedFile::syncTree(tree));
    QString error;
    // A missing tree fails and gives a reason.
    EXPECT_FALSE(OwnedFile::syncTree(temp.filePath(QStringLiteral("absent")), &error));
    EXPECT_FALSE(error.isEmpty());
}
