// The mount tables of /proc on any bytes: /proc/self/mounts as the trash
// reads it, and /proc/self/mountinfo as the updater reads it. Each line
// stands alone: a line added after the input neither changes what the
// input's lines gave nor is lost, and a mount point written in the kernel's
// escapes reads back as it was.
#include "FuzzCheck.h"
#include "platform/systemactions/TrashFolders.h"
#include "platform/updater/AppImageMount.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace vellaro;

namespace {

// As the kernel writes a path in its mount tables: space, tab, new line and
// backslash as \ooo.
QByteArray escaped(const QByteArray& path) {
    QByteArray out;
    for (const char c : path) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\')
            out += '\\' + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
        else
            out += c;
    }
    return out;
}

QStringList mountPointsIn(const QByteArray& table) {
    static QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("mounts"));
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(table) == table.size());
    file.close();
    return TrashFolders::mountPoints(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    // A mount point named by the input's first line, and the table after it.
    const qsizetype end = input.indexOf('\n');
    QByteArray name = end < 0 ? input : input.first(end);
    name.replace('\0', '_').prepend('/');
    const QByteArray table = end < 0 ? QByteArray() : input.sliced(end + 1);
    const QStringList points = mountPointsIn(table);
    for (const QString& point : points)
        FUZZ_CHECK(point.startsWith(QLatin1Char('/')));
    const QByteArray line = "tmpfs " + escaped(name) + " tmpfs rw 0 0\n";
    const QByteArray separated = table.isEmpty() || table.endsWith('\n') ? table : table + '\n';
    const QStringList more = mountPointsIn(separated + line);
    FUZZ_CHECK(more.size() == points.size() + 1);
    FUZZ_CHECK(more.first(points.size()) == points);
    if (QString::fromUtf8(name).toUtf8() == name)
        FUZZ_CHECK(more.last() == QString::fromUtf8(name));

    const QString appDir = QStringLiteral("/tmp/.mount_Vellar");
    const QString appImage = QStringLiteral("/home/u/Vellaro.AppImage");
    const bool mounted = AppImageMount::mounts(table, appDir, appImage);
    const QByteArray other =
        "36 35 0:41 / " + escaped(name) + " rw - fuse.x " + escaped(name) + " rw\n";
    FUZZ_CHECK(AppImageMount::mounts(separated + other, appDir, appImage) == mounted);
    const QByteArray ours = "36 35 0:41 / /tmp/.mount_Vellar rw,nosuid - fuse.Vellaro.AppImage "
                            "Vellaro.AppImage rw,user_id=1000\n";
    FUZZ_CHECK(AppImageMount::mounts(separated + ours, appDir, appImage));
    return 0;
}
