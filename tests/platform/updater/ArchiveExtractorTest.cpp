// Unpacking a version folder: the sizes the archive announces are checked
// before anything is written.
#include "platform/updater/ArchiveExtractor.h"

#include "TestArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vellaro {
namespace {

using test::TestArchive;

// A tar stream whose one header announces `size` bytes, followed by only a
// little of them, compressed with xz.
QByteArray headerAnnouncing(qint64 size) {
    // A 512-byte ustar header built by hand: each field is placed at its fixed ustar offset, and
    // numbers are written as zero-padded octal text.
    QByteArray header(512, '\0');
    const auto put = [&](int offset, const QByteArray& field) {
        header.replace(offset, field.size(), field);
    };
    put(0, "zeros");
    put(100, "0000644");
    put(108, "0000000");
    put(116, "0000000");
    // The size field holds 11 octal digits; 3 << 30 is 3221225472, which is 30000000000 in octal,
    // exactly eleven digits.
    put(124, QByteArray::number(size, 8).rightJustified(11, '0'));
    put(136, "00000000000");
    // While the sum is taken, the checksum field must read as eight spaces, as the tar format
    // requires.
    put(148, "        ");
    put(156, "0");
    put(257, QByteArray("ustar\0"
                        "00",
                        8));
    // Every header byte is summed as unsigned, and the sum is written back as six octal digits, a
    // NUL and a space.
    unsigned sum = 0;
    for (const char byte : header)
        sum += quint8(byte);
    put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    // Only 4096 zero bytes follow the header, far fewer than it announces, so any refusal must
    // come from the header's size alone.
    const QByteArray tar = header + QByteArray(4096, '\0');

    archive* writer = archive_write_new();
    archive_write_add_filter_xz(writer);
    // The raw format writes the one entry's bytes as they are, so the xz stream holds exactly the
    // hand-made tar, with no headers added by libarchive.
    archive_write_set_format_raw(writer);
    QByteArray output(1024 * 1024, '\0');
    size_t used = 0;
    archive_write_open_memory(writer, output.data(), size_t(output.size()), &used);
    archive_entry* entry = archive_entry_new();
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_write_header(writer, entry);
    archive_write_data(writer, tar.constData(), size_t(tar.size()));
    archive_entry_free(entry);
    archive_write_close(writer);
    archive_write_free(writer);
    // Cuts the 1 MiB buffer down to the bytes the writer reported using.
    output.truncate(qsizetype(used));
    return output;
}

TEST(ArchiveExtractor, RefusesBeforeWritingWhatDoesNotFit) {
    // Four million zero bytes, which need 4.0 MB counted in decimal megabytes, as the expected
    // message shows.
    const QByteArray roomy = TestArchive::versionFolder("1.1")
                                 .file("share/zeros", QByteArray(4 * 1000 * 1000, '\0'))
                                 .toTarXz();
    struct Case {
        const char* name;
        QByteArray package;
        qint64 freeBytes;
        QString error;
    };
    // The bomb is given 2^40 free bytes, so only the size limit can refuse it; the roomy package
    // fails at 1,000,000 free bytes and passes at 5,000,000.
    const Case cases[] = {
        {"a bomb announcing more than the limit", headerAnnouncing(qint64(3) << 30),
         qint64(1) << 40, "The update unpacks to more than 2 GB."},
        {"more than the disk holds", roomy, 1000 * 1000,
         "There is not enough free space for the update (4.0 MB needed)"},
        {"room enough", roomy, 5 * 1000 * 1000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        QFile package(work.filePath("package.tar.xz"));
        ASSERT_TRUE(package.open(QIODevice::WriteOnly));
        package.write(c.package);
        package.close();
        const QString destination = work.filePath("unpacked");
        QString askedAbout;
        int progressCalls = 0;
        const QString error = ArchiveExtractor::extract(
            package.fileName(), destination, [&](double) { ++progressCalls; },
            [&](const QString& folder) {
                askedAbout = folder;
                return c.freeBytes;
            });
        EXPECT_EQ(error.toStdString(), c.error.toStdString());
        // A refusal must leave no destination folder and no progress call, which shows the checks
        // ran before anything was written.
        if (!c.error.isEmpty()) {
            EXPECT_FALSE(QFile::exists(destination));
            EXPECT_EQ(progressCalls, 0) << "nothing was unpacked";
        } else {
            EXPECT_EQ(QFile(destination + "/share/zeros").size(), 4 * 1000 * 1000);
        }
        // The free-space question must name the folder that holds the destination; for the bomb
        // the test does not require that it was asked.
        if (c.freeBytes < (qint64(1) << 40)) {
            EXPECT_EQ(askedAbout, work.path());
        }
    }
}

// The package is a file of ours in our own folder: what stands at its name
// instead is refused, never followed nor waited on.
TEST(ArchiveExtractor, UnpacksOnlyAPackageThatIsARegularFileItself) {
    QTemporaryDir work;
    const QString real = work.filePath("real.tar.xz");
    QFile package(real);
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.write(TestArchive::versionFolder("1.1").toTarXz());
    package.close();
    const QString linked = work.filePath("linked.tar.xz");
    // A symbolic link to the very same valid package must still be refused.
    ASSERT_TRUE(QFile::link(real, linked));
    const QString fifo = work.filePath("fifo.tar.xz");
    // Opening a FIFO for reading would block until a writer appears, so this case also shows that
    // the package is not waited on.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const std::pair<QString, bool> cases[] = {{real, true}, {linked, false}, {fifo, false}};
    for (const auto& [path, unpacked] : cases) {
        SCOPED_TRACE(path.toStdString());
        const QString destination = work.filePath("unpacked");
        // Cleared each round so that the existence check below reflects only this case.
        QDir(destination).removeRecursively();
        const QString error = ArchiveExtractor::extract(
            path, destination, {}, [](const QString&) { return qint64(1) << 40; });
        EXPECT_EQ(error.isEmpty(), unpacked) << error.toStdString();
        EXPECT_EQ(QFile::exists(destination), unpacked);
        // On success, compare must find the unpacked tree equal to the package; each refusal
        // carries the open-failure prefix.
        if (unpacked)
            EXPECT_EQ(ArchiveExtractor::compare(path, destination), QString());
        else
            EXPECT_TRUE(error.startsWith("The update could not be opened: "))
                << error.toStdString();
    }
}

} // namespace
} // namespace vellaro
