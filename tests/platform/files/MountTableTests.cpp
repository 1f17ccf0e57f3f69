#include "platform/files/MountTable.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

// One mountinfo line with `point` (escaped as the kernel writes it).
QByteArray line(int id, const QByteArray& point) {
    return QByteArray::number(id) + " 1 0:" + QByteArray::number(id) + " / " + point +
           " rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
}

TEST(MountTableTest, ReadsEachMountPointAndItsEscapes) {
    const QByteArray table = line(1, "/") + line(2, "/home") + line(3, "/mnt/My\\040Share") +
                             line(4, "/mnt/tab\\011and\\012newline") +
                             line(5, "/mnt/back\\134slash") + line(6, "/mnt/not\\04escaped") +
                             line(7, "/mnt/caf\\303\\251") +
                             "8 1 0:8 / relative rw - ext4 x rw\n" // not absolute
                             "9 1 0:9 /\n"                         // no mount point
                             "\n" +
                             line(10, "/home") /* again: once */ + line(11, "/srv/");
    const QStringList expected = {"/",
                                  "/home",
                                  "/mnt/My Share",
                                  "/mnt/tab\tand\nnewline",
                                  "/mnt/back\\slash",
                                  "/mnt/not\\04escaped",
                                  QStringLiteral("/mnt/caf\u00e9"),
                                  "/srv"};
    EXPECT_EQ(MountTable::parse(table).mountPoints(), expected);
}

TEST(MountTableTest, APathGoesToTheLongestMountAboveIt) {
    const MountTable table = MountTable::parse(line(1, "/") + line(2, "/mnt/a") +
                                               line(3, "/mnt/a/b") + line(4, "/mnt/My\\040Share"));
    const struct {
        const char* path;
        const char* mount;
    } cases[] = {
        {"/mnt/a/b/c.png", "/mnt/a/b"},
        {"/mnt/a/b", "/mnt/a/b"},
        {"/mnt/a/bc", "/mnt/a"}, // a name that only starts alike
        {"/mnt/ab/x", "/"},      // likewise one level up
        {"/mnt/a/./b//c", "/mnt/a/b"},
        {"/mnt/a/b/../c", "/mnt/a"}, // folded as text, no link followed
        {"/mnt/a/../../mnt/a/b/x", "/mnt/a/b"},
        {"/mnt/My Share/Pictures", "/mnt/My Share"},
        {"/mnt/a/b/", "/mnt/a/b"},
        {"/", "/"},
        {"relative/path", "/"},
        {"", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.mountOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.mount)) << c.path;
    EXPECT_EQ(MountTable().mountOf("/anything"), "/");
}

// The table is the kernel's, but its mount points are whoever mounted
// them's: a mount point longer than any path, a table past the read bound,
// and a hundred thousand mounts are all taken in their stride.
TEST(MountTableTest, HostileTablesStayBounded) {
    const QByteArray huge = "/mnt/" + QByteArray(1024 * 1024, 'x');
    const QByteArray escapedLong = "/mnt/" + QByteArray(MountTable::maximumPointBytes, 'y');
    MountTable table =
        MountTable::parse(line(1, "/") + line(2, huge) + line(3, escapedLong) + line(4, "/data"));
    EXPECT_EQ(table.mountPoints(), QStringList({"/", "/data"}));

    QByteArray many = line(0, "/");
    for (int i = 1; i <= 100'000; ++i)
        many += line(i, "/m/" + QByteArray::number(i));
    table = MountTable::parse(many);
    EXPECT_EQ(table.mountPoints().size(), MountTable::maximumMounts);
    EXPECT_EQ(table.mountOf("/m/77777/deep/file"), "/m/77777");
    EXPECT_EQ(table.mountOf("/m/" + QString(100'000, 'z')), "/");

    // Past the bound: the cut line is not taken for a whole one.
    const QByteArray padding(MountTable::maximumBytes - line(1, "/").size() - 10, ' ');
    table = MountTable::parse(line(1, "/") + padding + "\n" + line(2, "/cut/short"));
    EXPECT_EQ(table.mountPoints(), QStringList({"/"}));
}

TEST(MountTableTest, ReadsThisProcesssOwnTable) {
    const MountTable own = MountTable::readOwn();
    EXPECT_TRUE(own.mountPoints().contains("/"));
    EXPECT_EQ(own.mountOf("/proc/self/status"), "/proc");
    EXPECT_TRUE(MountTable::readOwn("/nonexistent/mountinfo").mountPoints().isEmpty());
}

} // namespace
} // namespace vellaro
