// Saves off the main thread: a lock another copy holds is never waited on
// nor gone around; the change waits in memory, is tried again, and at quit
// waits beside the file for the next save to merge. Shown through
// defaults.ini, the smallest store that saves this way, with the lock held
// by the test.
#include "platform/keptfiles/Defaults.h"
#include "platform/keptfiles/FileLock.h"
#include "platform/keptfiles/KeptSaverTestAccess.h"
#include "platform/time/ManualScheduler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace vellaro {
namespace {

class KeptSaverTest : public ::testing::Test {
protected:
    QString path() const { return temp_.filePath(QStringLiteral("defaults.ini")); }
    QByteArray content() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList pending() const {
        return QDir(temp_.path())
            .entryList({QStringLiteral("defaults.ini.vellaro-pending-*")}, QDir::Files);
    }
    // Held as a copy stopped inside a save would hold it.
    void holdTheLock() { lock_ = FileLock::take(path() + QStringLiteral(".vellaro-lock")); }
    void letGo() { lock_.reset(); }

    QTemporaryDir temp_;
    ManualScheduler scheduler_;
    std::optional<FileLock> lock_;
};

TEST_F(KeptSaverTest, ASaveTheLockRefusesWaitsInMemoryAndGoesTogetherWithLaterChanges) {
    Defaults defaults(path(), &scheduler_);
    defaults.setValue(QStringLiteral("kept"), QStringLiteral("before"));
    ASSERT_TRUE(KeptSaverTestAccess::settled(defaults));
    const QByteArray before = content();

    holdTheLock();
    ASSERT_TRUE(lock_.has_value());
    defaults.setValue(QStringLiteral("first"), true);
    ASSERT_TRUE(KeptSaverTestAccess::refusedByTheLock(defaults));
    defaults.setValue(QStringLiteral("second"), true);
    defaults.remove(QStringLiteral("kept"));
    scheduler_.advance(KeptSaver::retryDelay); // still held: tried, refused again
    ASSERT_TRUE(KeptSaverTestAccess::refusedByTheLock(defaults));
    EXPECT_EQ(content(), before);
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("second"))); // in memory meanwhile

    letGo();
    scheduler_.advance(KeptSaver::retryDelay);
    ASSERT_TRUE(KeptSaverTestAccess::settled(defaults));
    const Defaults reread(path());
    EXPECT_TRUE(reread.boolValue(QStringLiteral("first")));
    EXPECT_TRUE(reread.boolValue(QStringLiteral("second")));
    EXPECT_FALSE(reread.contains(QStringLiteral("kept")));
}

TEST_F(KeptSaverTest, AtQuitWhatTheLockKeptOutWaitsBesideAndTheNextSaveOfAnyCopyMergesIt) {
    {
        Defaults earlier(path(), &scheduler_);
        earlier.setValue(QStringLiteral("removed"), true);
        earlier.setValue(QStringLiteral("theirs"), QStringLiteral("old"));
    }
    // Another copy, running on; its retries on Qt's timers, as the quitting
    // copy may still be letting go of the lock when the test does.
    Defaults other(path());
    holdTheLock();
    {
        Defaults quitting(path(), &scheduler_);
        quitting.setValue(QStringLiteral("ours"), QStringLiteral("kept at quit"));
        quitting.remove(QStringLiteral("removed"));
        const QByteArray held = content();
        EXPECT_FALSE(quitting.finishSaving()); // within the bound, never without the lock
        EXPECT_EQ(content(), held);
    }
    EXPECT_EQ(pending().size(), 1);

    letGo();
    other.setValue(QStringLiteral("theirs"), QStringLiteral("new"));
    ASSERT_TRUE(KeptSaverTestAccess::settled(other));
    EXPECT_TRUE(pending().isEmpty());
    const Defaults reread(path());
    EXPECT_EQ(reread.value(QStringLiteral("ours")).toString(), QStringLiteral("kept at quit"));
    EXPECT_EQ(reread.value(QStringLiteral("theirs")).toString(), QStringLiteral("new"));
    EXPECT_FALSE(reread.contains(QStringLiteral("removed")));
    // The running copy took in what was merged.
    EXPECT_EQ(other.value(QStringLiteral("ours")).toString(), QStringLiteral("kept at quit"));
}

TEST_F(KeptSaverTest, ACopyStartingSavesWhatOthersLeftBesideEvenWithoutAChangeOfItsOwn) {
    holdTheLock();
    {
        Defaults quitting(path(), &scheduler_);
        quitting.setValue(QStringLiteral("ours"), true);
    }
    ASSERT_EQ(pending().size(), 1);
    letGo();
    Defaults next(path());
    ASSERT_TRUE(KeptSaverTestAccess::settled(next));
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_TRUE(next.boolValue(QStringLiteral("ours")));
    EXPECT_TRUE(Defaults(path()).boolValue(QStringLiteral("ours")));
}

} // namespace
} // namespace vellaro
