/*
 * Tests JsonFile's reading and writing of JSON objects against real files in a temporary folder.
 * Reads must tell a missing file, content that is not one JSON object, and a folder standing at
 * the path apart from one another. Writes must produce the indented text, create missing folders,
 * keep to an optional byte limit with compact output, and leave the earlier file and folder as
 * they were when the disk cannot take the new content. Each test makes its own QTemporaryDir, so
 * no file carries over from one test to the next.
 */
#include "platform/keptfiles/JsonFile.h"
#include "support/FullDiskChild.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

using namespace vellaro;

namespace {
// Puts raw bytes in place without going through JsonFile, so the reader can be handed content the
// writer would never produce. A failed ASSERT_TRUE returns only from this helper, and the calling
// test goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(JsonFile, ReadsOnlyAnObject) {
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("f.json"));
    // Checked before anything is written: a path with no file gives missing, never notAnObject.
    EXPECT_EQ(JsonFile::read(path).status, JsonFile::ReadStatus::missing);
    // Every case overwrites the same file. A top-level array, a truncated object and an empty file
    // all give notAnObject, so broken JSON and well-formed JSON of the wrong kind report alike.
    const std::pair<QByteArray, JsonFile::ReadStatus> cases[] = {
        {R"({"a": 1})", JsonFile::ReadStatus::ok},
        {"[1]", JsonFile::ReadStatus::notAnObject},
        {"{\"a\":", JsonFile::ReadStatus::notAnObject},
        {"", JsonFile::ReadStatus::notAnObject},
    };
    for (const auto& [bytes, status] : cases) {
        writeBytes(path, bytes);
        // The bytes go into the failure message so that a failing case names itself.
        EXPECT_EQ(JsonFile::read(path).status, status) << bytes.toStdString();
    }
    // A folder at the file's name exists but cannot be read as a file, and it is the only case
    // here expected to give unreadable.
    QDir().mkpath(temp.filePath(QStringLiteral("folder.json")));
    EXPECT_EQ(JsonFile::read(temp.filePath(QStringLiteral("folder.json"))).status,
              JsonFile::ReadStatus::unreadable);
}

TEST(JsonFile, WritesSortedPrettyJsonMakingTheFolder) {
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("a/b/f.json"));
    // The keys are given out of alphabetical order at both levels. The expected text has them
    // sorted, indented by four spaces per level and followed by a final newline.
    const QJsonObject object{{"zeta", 1}, {"alpha", QJsonObject{{"y", true}, {"x", "text"}}}};
    // Neither a nor b exists yet, so this write succeeds only if it creates both folders.
    ASSERT_TRUE(JsonFile::write(path, object));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "{\n"
                                            "    \"alpha\": {\n"
                                            "        \"x\": \"text\",\n"
                                            "        \"y\": true\n"
                                            "    },\n"
                                            "    \"zeta\": 1\n"
                                            "}\n");
    // Reading back gives an equal object, so what is written is exactly what is read.
    EXPECT_EQ(JsonFile::read(path).object, object);
}

TEST(JsonFile, GrowingStoresWriteCompactJsonWithinTheirLimit) {
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("f.json"));
    const QJsonObject object{{"list", QJsonArray{1, 2, 3}}, {"name", "x"}};
    // This is the exact Compact text of the object. It is 27 bytes long, and that length is used
    // as the limit below.
    const QByteArray compact = R"({"list":[1,2,3],"name":"x"})";
    // The fifth argument is the byte limit. The write succeeds with output exactly 27 bytes long.
    ASSERT_TRUE(JsonFile::write(path, object, nullptr, QJsonDocument::Compact, compact.size()));
    // The read is given the same limit of 27, and a file of exactly 27 bytes passes both ways, so
    // the limit is inclusive.
    EXPECT_EQ(JsonFile::read(path, compact.size()).object, object); // at the limit, both ways

    QString error;
    // Changing "x" to "xy" makes the compact text 28 bytes, one over the limit, so the write must
    // fail and fill in error.
    EXPECT_FALSE(JsonFile::write(path, {{"list", QJsonArray{1, 2, 3}}, {"name", "xy"}}, &error,
                                 QJsonDocument::Compact, compact.size()));
    EXPECT_FALSE(error.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file still holds the earlier 27 bytes, so a refused write never touches what is already
    // there.
    EXPECT_EQ(file.readAll(), compact);
}

TEST(JsonFile, AFullDiskLeavesTheOldFileAsItWas) {
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("f.json"));
    const QByteArray old = "{\n    \"kept\": true\n}\n";
    writeBytes(path, old);

    // A 4096-character value makes the written document far larger than the 1024 handed to the
    // child below.
    const QJsonObject large{{"text", QString(4096, QLatin1Char('x'))}};
    const auto writeInFullDisk = [&](const QJsonObject& object) {
        // The write runs through test::inFullDiskChild with 1024, and its outcome comes back as a
        // string: "saved" on success or the writer's error text. One comparison therefore covers
        // both outcomes.
        return test::inFullDiskChild(1024, [&] {
            QString error;
            return JsonFile::write(path, object, &error) ? QStringLiteral("saved") : error;
        });
    };
    const QString error = writeInFullDisk(large);
    // The expected text is the system's message for EFBIG, so the writer passes on the operating
    // system's error text unchanged.
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG)));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    // Only f.json remains in the folder, so anything the failed save made beside the file was
    // removed.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList{QStringLiteral("f.json")});

    // A small object passes under the same 1024, so the earlier failure came from the size and
    // left nothing behind that blocks later saves.
    EXPECT_EQ(writeInFullDisk({{"small", 1}}), QStringLiteral("saved"));
    EXPECT_EQ(JsonFile::read(path).object, (QJsonObject{{"small", 1}}));
}
