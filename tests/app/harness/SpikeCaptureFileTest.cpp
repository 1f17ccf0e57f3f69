// The capture file: its coding, what makes it unreadable, and how it is
// written to files and to other targets.
#include "app/harness/SpikeCaptureFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellaro {
namespace {

// A fixed UTC moment shared by sampleCapture and the offset test, which expects an offset string
// to read back equal to it.
const QDateTime capturedAt(QDate(2026, 12, 9), QTime(8, 14, 14), Qt::UTC);

// Two windows: one with a non-ASCII dash in its title, the other with a fractional x and a
// negative y. The round trip therefore covers non-integer and negative frame values.
SpikeCapture sampleCapture() {
    return SpikeCapture{capturedAt,
                        {CapturedWindow{"org.example.Editor", "Notes — draft", {40, 60, 640, 480}},
                         CapturedWindow{"xclock", "Clock", {300.5, -20, 200, 200}}}};
}

// An ASSERT in a void helper returns from the helper only; the calling test goes on with its next
// line.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty bytes rather than failing the test.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets a fresh temporary folder, removed along with the fixture.
class CaptureFile : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

TEST_F(CaptureFile, RoundTripsThroughAFile) {
    QString error;
    ASSERT_TRUE(SpikeCaptureFile::write(path("capture.json"), sampleCapture(), &error))
        << error.toStdString();
    const std::optional<SpikeCapture> read = SpikeCaptureFile::read(path("capture.json"), &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(*read, sampleCapture());
}

// Byte positions show sorted keys: capturedAt before windows, and inside a window bundleID before
// frame before title. The first check also shows a four-space indent and the timestamp written in
// the Z form.
TEST_F(CaptureFile, IsPrettyPrintedWithSortedKeysAndNoVersion) {
    const QByteArray bytes = SpikeCaptureFile::encode(sampleCapture());
    EXPECT_TRUE(bytes.contains("\n    \"capturedAt\": \"2026-12-09T08:14:14Z\",\n"));
    EXPECT_LT(bytes.indexOf("\"capturedAt\""), bytes.indexOf("\"windows\""));
    EXPECT_LT(bytes.indexOf("\"bundleID\""), bytes.indexOf("\"frame\""));
    EXPECT_LT(bytes.indexOf("\"frame\""), bytes.indexOf("\"title\""));
    EXPECT_FALSE(bytes.contains("version"));
}

// The 100000-byte file is longer than the encoding, so a partial overwrite would leave trailing
// x's. The listing also shows no side file left behind.
TEST_F(CaptureFile, ReplacesAnExistingFileWhole) {
    writeBytes(path("capture.json"), QByteArray(100000, 'x'));
    QString error;
    ASSERT_TRUE(SpikeCaptureFile::write(path("capture.json"), sampleCapture(), &error));
    EXPECT_EQ(readBytes(path("capture.json")), SpikeCaptureFile::encode(sampleCapture()));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"capture.json"});
}

// The read end is opened non-blocking first, so opening the fifo for writing has a reader waiting.
// lstat afterwards shows the path is still a fifo and was not replaced by a regular file.
TEST_F(CaptureFile, WritesIntoAPipeWithoutReplacingIt) {
    const QByteArray fifo = QFile::encodeName(path("fifo"));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    const int reader = open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_NE(reader, -1);
    QString error;
    EXPECT_TRUE(SpikeCaptureFile::write(path("fifo"), sampleCapture(), &error))
        << error.toStdString();
    // Reads up to 64 KiB in one call, which holds the small sample encoding. A failed read counts
    // as nothing received.
    QByteArray received(1 << 16, '\0');
    const ssize_t n = ::read(reader, received.data(), received.size());
    close(reader);
    EXPECT_EQ(received.left(n < 0 ? 0 : n), SpikeCaptureFile::encode(sampleCapture()));
    struct stat status {};
    ASSERT_EQ(lstat(fifo.constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// A path under a regular file and a path that is a folder must both fail to write and to read,
// each with a message. The last check shows the folder was left in place.
TEST_F(CaptureFile, ReportsPathsThatHoldNoFile) {
    writeBytes(path("plain"), "not a folder");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    for (const QString name : {"plain/capture.json", "folder"}) {
        QString error;
        EXPECT_FALSE(SpikeCaptureFile::write(path(name), sampleCapture(), &error))
            << name.toStdString();
        EXPECT_FALSE(error.isEmpty());
        error.clear();
        EXPECT_FALSE(SpikeCaptureFile::read(path(name), &error)) << name.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
}

TEST_F(CaptureFile, NeverOpensADeviceToWriteIt) {
    // Opening a device can act on it; a handle that opens nothing cannot.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, "/dev/full", IN_OPEN), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), path("capture.json")));
    for (const QString& device : {QStringLiteral("/dev/full"), path("capture.json")}) {
        QString error;
        EXPECT_FALSE(SpikeCaptureFile::write(device, sampleCapture(), &error))
            << device.toStdString();
        EXPECT_EQ(error, QStringLiteral("it is neither a regular file nor a pipe"));
    }
    char events[4096];
    EXPECT_EQ(::read(watch, events, sizeof events), -1) << "the device was opened";
    ::close(watch);
}

struct ReadCase {
    const char* name;
    QByteArray bytes;
    // An empty string marks a case that must read; anything else is a fragment the error must
    // contain.
    const char* error; // empty: readable
};

class CaptureFileReading : public CaptureFile, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(CaptureFileReading, AcceptsOnlyTheDocumentedForm) {
    writeBytes(path("capture.json"), GetParam().bytes);
    QString error;
    const std::optional<SpikeCapture> read = SpikeCaptureFile::read(path("capture.json"), &error);
    // Errors are matched by containment, so a short fragment such as window 0 or capturedAt
    // matches a longer message.
    if (*GetParam().error == '\0') {
        EXPECT_TRUE(read) << error.toStdString();
    } else {
        EXPECT_FALSE(read);
        EXPECT_TRUE(error.contains(QLatin1String(GetParam().error))) << error.toStdString();
    }
}

// A minimal window entry whose frame is two two-number arrays. flatFrame swaps this for a flat
// four-number array, which must fail.
const QByteArray oneWindow =
    R"("windows": [{"bundleID": "xterm", "title": "Notes", "frame": [[1, 2], [3, 4]]}])";

// capturedAt is spliced in raw: callers pass it quoted to make a string, or bare to make a number
// as in dateAsNumber.
QByteArray document(const QByteArray& capturedAt, const QByteArray& windows = oneWindow) {
    return "{\"capturedAt\": " + capturedAt + ", " + windows + "}";
}

// Extra keys, an empty windows array and an offset time still read. Missing or mistyped fields,
// fractional seconds, no zone, an impossible date, non-JSON, empty input and a top-level array
// fail. Each case's name field becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    Files, CaptureFileReading,
    ::testing::Values(
        ReadCase{"utc", document("\"2026-12-09T08:14:14Z\""), ""},
        ReadCase{"offset", document("\"2026-12-09T09:14:14+01:00\""), ""},
        ReadCase{"extraKeys",
                 R"({"capturedAt": "2026-12-09T08:14:14Z", "note": 1, "windows": [{"bundleID": "a",
                     "title": "b", "frame": [[1, 2], [3, 4]], "minimized": true}]})",
                 ""},
        ReadCase{"noWindows", document("\"2026-12-09T08:14:14Z\"", R"("windows": [])"), ""},
        ReadCase{"missingDate", "{" + oneWindow + "}", "\"capturedAt\" is missing"},
        ReadCase{"fractionalSeconds", document("\"2026-12-09T08:14:14.500Z\""),
                 "\"capturedAt\" must be a date and time in whole seconds with Z or an offset, "
                 "such as 2026-12-09T08:14:14Z or 2026-12-09T09:14:14+01:00, not "
                 "\"2026-12-09T08:14:14.500Z\""},
        ReadCase{"noZone", document("\"2026-12-09T08:14:14\""), "capturedAt"},
        ReadCase{"impossibleDate", document("\"2026-02-30T08:14:14Z\""), "capturedAt"},
        ReadCase{"dateAsNumber", document("1765268054"), "\"capturedAt\" is not text"},
        ReadCase{"missingWindows", R"({"capturedAt": "2026-12-09T08:14:14Z"})",
                 "\"windows\" is missing"},
        ReadCase{"windowsAsObject", document("\"2026-12-09T08:14:14Z\"", R"("windows": {})"),
                 "\"windows\" is not an array"},
        ReadCase{
            "titleAsNumber",
            document("\"2026-12-09T08:14:14Z\"",
                     R"("windows": [{"bundleID": "a", "title": 7, "frame": [[1, 2], [3, 4]]}])"),
            "window 0"},
        ReadCase{"flatFrame",
                 document("\"2026-12-09T08:14:14Z\"",
                          R"("windows": [{"bundleID": "a", "title": "b", "frame": [1, 2, 3, 4]}])"),
                 "window 0"},
        ReadCase{"notJson", "Captured 3 windows", "not JSON"},
        ReadCase{"array", "[]", "no JSON object"}, ReadCase{"empty", "", "not JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

// A time written an hour ahead with +01:00 must compare equal to the Z constant, showing the
// offset is applied and not dropped.
TEST_F(CaptureFile, ReadsAnOffsetDateAsTheSameMoment) {
    writeBytes(path("capture.json"), document("\"2026-12-09T09:14:14+01:00\""));
    QString error;
    const std::optional<SpikeCapture> read = SpikeCaptureFile::read(path("capture.json"), &error);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->capturedAt, capturedAt);
}

// Whitespace fills a valid capture up to the bound, then one byte past it.
TEST_F(CaptureFile, ReadsAtMost64MiB) {
    const QByteArray valid = document("\"2026-12-09T08:14:14Z\"");
    // Pads to exactly maxBytes: a valid document of n bytes plus maxBytes − n spaces. Whitespace
    // keeps it valid JSON, so only size can decide.
    QByteArray bytes = valid + QByteArray(SpikeCaptureFile::maxBytes - valid.size(), ' ');
    writeBytes(path("capture.json"), bytes);
    QString error;
    EXPECT_TRUE(SpikeCaptureFile::read(path("capture.json"), &error)) << error.toStdString();

    // One more space makes maxBytes + 1. The read must fail with the size message, which names the
    // bound as 64 MiB.
    bytes.append(' ');
    writeBytes(path("capture.json"), bytes);
    EXPECT_FALSE(SpikeCaptureFile::read(path("capture.json"), &error));
    EXPECT_EQ(error, "the file is larger than 64 MiB");
}

} // namespace
} // namespace vellaro
