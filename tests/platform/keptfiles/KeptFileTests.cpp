// A kept file's writes: a refused file is set aside once, by the first write,
// and logged once; while it cannot be moved nothing is written.
#include "model/LogCapture.h"
#include "platform/keptfiles/KeptFile.h"
#include "platform/keptfiles/SetAsideNotice.h"
#include "platform/keptfiles/SetAsideNoticeTestAccess.h"
#include "support/WriteTextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Gives empty bytes when the file cannot be opened, so a missing file and an empty one compare
// alike.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(KeptFileTest, ARefusedFileIsSetAsideOnceByTheFirstWriteAndLoggedOnce) {
    // The state of the existing file before the writes: accepted; refused; refused and then
    // deleted from disk; or refused and then dropped through forgetRefusedFile.
    enum class Found { kept, refused, refusedThenRemoved, refusedThenForgotten };
    struct Case {
        const char* name;
        Found found;
        bool streamed; // written piece by piece through writer()
        // The number of store.json.rejected-* copies the case expects, and also the number of
        // matching log lines: 0 or 1.
        int setAside;
    };
    const Case cases[] = {
        {"a file the store took is replaced", Found::kept, false, 0},
        {"a refused file is set aside", Found::refused, false, 1},
        {"a refused file is set aside before a streamed write", Found::refused, true, 1},
        {"a refused file gone since leaves nothing to set aside", Found::refusedThenRemoved, false,
         0},
        {"a refused file removed on purpose is written over", Found::refusedThenForgotten, true, 0},
    };
    // Notices are sent to a no-op so that setting files aside posts nothing during the test. The
    // empty poster at the end puts the default back.
    SetAsideNoticeTestAccess::setPoster([](const QString&, const QString&) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("store.json"));
        // This content is what a set-aside copy must keep, byte for byte.
        ASSERT_TRUE(test::writeTextFile(path, "the person's own"));
        KeptFile file(path, 1024);
        if (c.found != Found::kept)
            file.refuseFoundFile();
        if (c.found == Found::refusedThenRemoved)
            ASSERT_TRUE(QFile::remove(path));
        if (c.found == Found::refusedThenForgotten)
            file.forgetRefusedFile();

        // The capture starts after the setup, so it counts only what the two writes log.
        test::LogCapture log("vellaro.persistence");
        // There are two writes per case. The first sets the refused file aside and the second must
        // not do it again, which is why the expected counts are 1 and never 2.
        for (const QByteArray& text : {QByteArray("first"), QByteArray("second")}) {
            QString error;
            if (c.streamed) {
                const auto writer = file.writer(false, &error);
                ASSERT_TRUE(writer) << error.toStdString();
                ASSERT_TRUE(writer->write(text) && writer->replace());
            } else {
                ASSERT_TRUE(file.write(text, &error)) << error.toStdString();
            }
            // After every write the refused mark is cleared, whether the write was whole or
            // streamed.
            EXPECT_FALSE(file.hasRefusedFile());
        }
        // The second write replaced the first, and in the refusedThenForgotten case it also
        // replaced the original content.
        EXPECT_EQ(contentOf(path), "second");
        const QStringList aside =
            QDir(folder.path()).entryList({QStringLiteral("store.json.rejected-*")}, QDir::Files);
        // This is an ASSERT, so aside.first() below is only reached when the expected copy exists.
        ASSERT_EQ(aside.size(), c.setAside);
        EXPECT_EQ(log.count(QStringLiteral("Moved the rejected store.json aside to")), c.setAside);
        if (c.setAside) {
            EXPECT_EQ(contentOf(folder.filePath(aside.first())), "the person's own");
            // The log names the set-aside copy exactly once.
            EXPECT_EQ(log.count(aside.first()), 1);
        }
    }
    SetAsideNoticeTestAccess::setPoster({});
}

TEST(KeptFileTest, WhileARefusedFileCannotBeMovedNothingIsWrittenAndTheMoveIsTriedAgain) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // No room in the name for the set-aside copy's suffix.
    const QString path = folder.filePath(QString(240, QLatin1Char('a')));
    ASSERT_TRUE(test::writeTextFile(path, "the person's own"));
    KeptFile file(path, 1024);
    file.refuseFoundFile();

    test::LogCapture log("vellaro.persistence");
    QString error;
    // While the move fails the write fails too, and the error starts with the reason for the
    // failed move.
    EXPECT_FALSE(file.write("ours", &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("the file to keep could not be moved aside: ")))
        << error.toStdString();
    error.clear();
    // Asking for a streamed writer is refused in the same way and returns no writer.
    EXPECT_FALSE(file.writer(true, &error));
    EXPECT_FALSE(error.isEmpty());
    // The mark stays set, so the next write tries the move again.
    EXPECT_TRUE(file.hasRefusedFile());
    EXPECT_EQ(contentOf(path), "the person's own");
    // Only the original file is in the folder: no copy, and no temporary of the refused write.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(log.lines().isEmpty()); // the store logs why its save failed
}

} // namespace
} // namespace vellaro
