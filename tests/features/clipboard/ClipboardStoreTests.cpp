/*
 * Drives ClipboardStore through timed sequences on a manual scheduler, a fake secret store and a
 * temporary folder, then checks what reached the disk. Most cases are named sequences run as one
 * parameterised suite, each on a fresh StoreFixture; the rest are standalone tests. A typical
 * sequence loads first, saves lists while advancing the scheduler, and reads the sealed file back
 * through the fixture. Tests that must stop the store's worker mid-load or mid-write hold the fake
 * secret store's calls, or hang a hook on its next lookup, and poll until the worker blocks.
 */
#include "StoreFixture.h"
#include "features/clipboard/ClipboardStoreTestAccess.h"
#include "model/LogCapture.h"

#include "support/WaitUntil.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellaro {
namespace {

using namespace std::chrono_literals;
using test::StoreFixture;
using test::textRecord;
using test::textsOf;

// Keeps the order given, so the first text is the newest entry; an empty list gives an empty
// vector.
std::vector<StoredEntry> texts(std::initializer_list<const char*> items) {
    std::vector<StoredEntry> records;
    for (const char* item : items)
        records.push_back(textRecord(QString::fromUtf8(item)));
    return records;
}

// Matches only the files the store moves aside when a sealed file fails to open, not the sealed
// file or its lock.
QStringList asideCopies(const StoreFixture& f) {
    return QDir(f.root.path()).entryList({"clipboard.sealed.rejected-*"}, QDir::Files);
}

// The name becomes the test's name through the generator at the instantiation, so each must be
// unique and use only letters, digits or underscores.
struct Sequence {
    const char* name;
    std::function<void(StoreFixture&)> run;
};

class StoreSequences : public testing::TestWithParam<Sequence> {};

// A fresh fixture per parameter keeps files, key and counters from leaking between sequences.
TEST_P(StoreSequences, Run) {
    StoreFixture f;
    GetParam().run(f);
}

const Sequence sequences[] = {
    {"ThreeQuickSavesWriteOnceTheLastList",
     [](StoreFixture& f) {
         f.load();
         f.settle();
         EXPECT_EQ(f.secrets->lookups, 0) << "a load without a file asks for no key";
         f.store->save(texts({"a"}));
         f.scheduler.advance(200ms);
         f.store->save(texts({"b", "a"}));
         f.scheduler.advance(300ms);
         f.store->save(texts({"c", "b", "a"}));
         // Saves came at 0, 200 and 500ms. After 999ms more (1499ms) nothing is on disk, and the
         // next 1ms completes one quiet second after the last save. So each save pushes the write
         // back, and only the last list is written.
         f.scheduler.advance(999ms);
         f.settle();
         EXPECT_FALSE(QFile::exists(f.path()));
         f.scheduler.advance(1ms);
         f.settle();
         ASSERT_TRUE(f.readFile());
         EXPECT_EQ(textsOf(*f.readFile()), QStringList({"c", "b", "a"}));
         EXPECT_EQ(f.secrets->adds, 1) << "the first write creates the key";
         struct stat info {};
         ASSERT_EQ(::stat(QFile::encodeName(f.path()).constData(), &info), 0);
         // Only the permission bits are compared: read and write for the owner alone.
         EXPECT_EQ(info.st_mode & 0777, 0600u);
         // No temporary left; the lock its saves take stays.
         EXPECT_EQ(QDir(f.root.path()).entryList({"clipboard.sealed*"}, QDir::Files),
                   QStringList({"clipboard.sealed", "clipboard.sealed.vellaro-lock"}));
     }},
    {"CopiesMoreOftenThanOnceASecondReachTheDiskWithinTheLongestWait",
     [](StoreFixture& f) {
         f.load();
         f.settle();
         std::vector<StoredEntry> history;
         // Counts the 500ms steps in the longest wait, rounded down. If it were 3s, perWait would
         // be 6.
         const int perWait = int(ClipboardStore::saveLongestWait / 500ms);
         // A save every 500ms never leaves a quiet second, so only the longest wait can force a
         // write here.
         for (int copy = 1; copy <= 60; ++copy) {
             // Prepends, so the list holds `copy` entries and the file's size counts how many
             // copies reached the disk.
             history.insert(history.begin(), textRecord(QString::number(copy)));
             f.store->save(history);
             f.scheduler.advance(500ms);
             f.settle();
             // What a kill would leave now: at most one longest wait behind.
             if (copy < perWait)
                 continue;
             const auto onDisk = f.readFile();
             ASSERT_TRUE(onDisk) << "after copy " << copy;
             // Allows one longest wait plus one step of lag. With perWait 6, after copy 10 at
             // least 3 entries must be on disk.
             EXPECT_GE(int(onDisk->size()), copy - perWait - 1) << "after copy " << copy;
         }
     }},
    {"ClearDuringTheWaitWritesNothing",
     [](StoreFixture& f) {
         f.load();
         f.settle();
         f.store->save(texts({"secret"}));
         f.scheduler.advance(500ms);
         // Clear comes halfway through the one-second wait. The 2s advance afterwards shows the
         // pending save was dropped, not merely delayed.
         f.store->clear();
         f.scheduler.advance(2s);
         f.settle();
         EXPECT_FALSE(QFile::exists(f.path()));
     }},
    {"ClearAfterAWriteBeganLeavesNoFile",
     [](StoreFixture& f) {
         f.load();
         f.settle();
         f.store->save(texts({"secret"}));
         // The next key-store call blocks, so the write stops on the worker inside its key lookup.
         f.secrets->hold();
         f.scheduler.advance(1s);
         // Polls until the worker is really blocked, so the Clear lands in the middle of the write
         // rather than before it.
         ASSERT_TRUE(test::waitUntil([&] { return f.secrets->isWaiting(); }));
         f.store->clear();
         f.secrets->release();
         f.settle();
         EXPECT_FALSE(QFile::exists(f.path()));
     }},
    {"ALoadEndingAfterClearBringsNothingBack",
     [](StoreFixture& f) {
         f.writeFile(texts({"old"}));
         f.secrets->hold();
         auto loaded = f.load();
         // The load is now stuck in its key lookup. A Clear here must stop its result from ever
         // reaching the callback (151) and must leave no file.
         ASSERT_TRUE(test::waitUntil([&] { return f.secrets->isWaiting(); }));
         f.store->clear();
         f.secrets->release();
         f.settle();
         EXPECT_FALSE(loaded->called);
         EXPECT_FALSE(QFile::exists(f.path()));
     }},
    {"SavesBeforeTheLoadEndsWaitForIt",
     [](StoreFixture& f) {
         f.writeFile(texts({"old"}));
         f.secrets->hold();
         std::vector<StoredEntry> merged;
         // `held` reports that saves were held back while loading. The callback puts "new" ahead
         // of the loaded records and saves the merge.
         f.store->load([&](std::vector<StoredEntry> records, bool held) {
             EXPECT_TRUE(held);
             merged = texts({"new"});
             merged.insert(merged.end(), records.begin(), records.end());
             f.store->save(merged);
         });
         ASSERT_TRUE(test::waitUntil([&] { return f.secrets->isWaiting(); }));
         f.store->save(texts({"new"}));
         f.scheduler.advance(1s);
         // A save made while the load runs is not written, even after a full second.
         EXPECT_EQ(textsOf(*f.readFile()), QStringList{"old"}) << "held, not written";
         f.secrets->release();
         f.settle();
         f.scheduler.advance(1s);
         f.settle();
         // After the release, the callback's merged save goes through its own one-second wait.
         EXPECT_EQ(textsOf(*f.readFile()), QStringList({"new", "old"}));
     }},
    {"AnUnavailableKeyKeepsTheFileUntilItAnswers",
     [](StoreFixture& f) {
         f.writeFile(texts({"old"}));
         // With no key, the load cannot open the file and does not call back (188).
         f.secrets->available = false;
         std::vector<std::vector<StoredEntry>> handed;
         f.store->load([&](std::vector<StoredEntry> records, bool held) {
             handed.push_back(records);
             auto merged = texts({"new"});
             merged.insert(merged.end(), records.begin(), records.end());
             if (held)
                 f.store->save(merged);
         });
         f.settle();
         EXPECT_TRUE(handed.empty());
         f.store->save(texts({"new"}));
         f.scheduler.advance(1s);
         f.settle();
         EXPECT_EQ(textsOf(*f.readFile()), QStringList{"old"});
         // No new key is created while the store is down, so the old file, sealed under the old
         // key, is not overwritten.
         EXPECT_EQ(f.secrets->adds, 0) << "an unavailable store never gets a new key";
         f.secrets->available = true;
         // Once the key answers, the next save lets the held load finish first; its callback gets
         // only "old" (199) and queues the merge.
         f.store->save(texts({"new"}));
         f.scheduler.advance(1s);
         f.settle();
         ASSERT_EQ(handed.size(), 1u);
         EXPECT_EQ(textsOf(handed[0]), QStringList{"old"});
         f.scheduler.advance(1s);
         f.settle();
         EXPECT_EQ(textsOf(*f.readFile()), QStringList({"new", "old"}));
     }},
    {"AFileThatDoesNotOpenIsMovedAsideBeforeTheNextWrite",
     [](StoreFixture& f) {
         f.writeFile(texts({"old"}));
         QFile file(f.path());
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         const QByteArray sealed = file.readAll();
         file.seek(20);
         // Flips one bit of byte 20 so that the sealed file no longer opens.
         file.write(QByteArray(1, char(sealed[20] ^ 0x40)));
         file.close();
         auto loaded = f.load();
         f.settle();
         EXPECT_TRUE(loaded->called);
         // A file that fails to open is reported as an empty history, not as a failed load.
         EXPECT_TRUE(loaded->records.empty());
         EXPECT_TRUE(asideCopies(f).isEmpty()) << "nothing moves until a write";
         f.store->save(texts({"new"}));
         f.scheduler.advance(1s);
         f.settle();
         ASSERT_EQ(asideCopies(f).size(), 1);
         QFile aside(f.root.filePath(asideCopies(f).first()));
         ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
         // The moved-aside copy is the whole damaged file, byte for byte in length.
         EXPECT_EQ(aside.readAll().size(), sealed.size());
         EXPECT_EQ(textsOf(*f.readFile()), QStringList{"new"});
         f.store->clear();
         f.settle();
         EXPECT_TRUE(asideCopies(f).isEmpty()) << "Clear deletes the copies moved aside";
     }},
    {"TwoFirstCreatorsShareOneKey",
     [](StoreFixture& f) {
         // Another process creates the key between this one's first lookup
         // and its creation.
         f.load();
         f.settle();
         // The hook runs after this lookup's "not found" answer was taken, standing in for another
         // process that adds a key just then. Only one add means this store found that key on a
         // later lookup instead of adding its own.
         f.secrets->duringNextLookup = [&] {
             f.secrets->setSecret(Aead::randomBytes(Aead::keySize));
             ++f.secrets->adds;
         };
         f.store->save(texts({"mine"}));
         f.scheduler.advance(1s);
         f.settle();
         EXPECT_EQ(f.secrets->adds, 1) << "the key found under the lock is used";
         EXPECT_EQ(textsOf(*f.readFile()), QStringList{"mine"});
     }},
    {"AListWhoseWriteFoundNoKeyIsWrittenWhenItAnswers",
     [](StoreFixture& f) {
         f.load();
         f.settle();
         // The save finds no key and writes nothing. flushForQuit, with the key back, writes the
         // kept list at once, with no settle before the read.
         f.secrets->available = false;
         f.store->save(texts({"waiting"}));
         f.scheduler.advance(1s);
         f.settle();
         EXPECT_FALSE(QFile::exists(f.path()));
         f.secrets->available = true;
         f.store->flushForQuit();
         ASSERT_TRUE(f.readFile());
         EXPECT_EQ(textsOf(*f.readFile()), QStringList{"waiting"});
     }},
    {"QuittingWithinASecondKeepsTheLastCopies",
     [](StoreFixture& f) {
         f.load();
         f.settle();
         f.store->save(texts({"last"}));
         // The last save is still 700ms short of its wait when the loop ends.
         f.scheduler.advance(300ms);
         // The application's event loop ends (once per process: the only test that quits).
         QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
         // Runs the event loop until the posted quit; the file read right after shows the pending
         // list was written as the loop ended.
         QCoreApplication::exec();
         ASSERT_TRUE(f.readFile());
         EXPECT_EQ(textsOf(*f.readFile()), QStringList{"last"});
     }},
};

// Uses each Sequence's name as the test's name, so failures name the sequence.
INSTANTIATE_TEST_SUITE_P(Sequences, StoreSequences, testing::ValuesIn(sequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipboardStore, WithoutADataFolderNothingIsWrittenAnywhere) {
    test::ManualScheduler scheduler;
    QTemporaryDir cwd;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    {
        ClipboardStore store({}, std::make_unique<test::FakeSecretStore>(), {}, scheduler);
        store.load({});
        // Lets the load's worker finish, and the processed events deliver its result, before the
        // log capture starts, so only the save and the flush are logged.
        ASSERT_TRUE(inside(store).waitForWorker(10s));
        QCoreApplication::processEvents();
        test::LogCapture log("vellaro.clipboard-store");
        store.save(texts({"nowhere"}));
        scheduler.advance(1s);
        store.flushForQuit();
        // The missing folder is logged once across both the timed save and the flush.
        EXPECT_EQ(log.count("no data folder"), 1);
    }
    QDir::setCurrent(previous);
    EXPECT_TRUE(QDir(cwd.path()).isEmpty());
    EXPECT_FALSE(QFile::exists("/clipboard.sealed"));
}

TEST(ClipboardStore, ASlowKeyStoreOnTheFirstSaveIsAskedAgainAndNothingIsLost) {
    StoreFixture f;
    f.load();
    f.settle();
    f.secrets->available = false;
    // A slow store answers noAnswer rather than unavailable. The test expects the held save to be
    // retried after keyRetryDelay without another save.
    f.secrets->whenUnavailable = SecretStore::Status::noAnswer;
    f.store->save(texts({"a"}));
    f.scheduler.advance(1s);
    f.settle();
    EXPECT_FALSE(QFile::exists(f.path()));
    f.secrets->available = true;
    f.scheduler.advance(ClipboardStore::keyRetryDelay);
    f.settle();
    const auto written = f.readFile();
    ASSERT_TRUE(written) << "the held save was retried";
    EXPECT_EQ(textsOf(*written), QStringList{"a"});
}

TEST(ClipboardStore, AKeyLockHeldByAnotherProcessIsWaitedForWithinTheQuitsBound) {
    StoreFixture f;
    f.load();
    f.settle();
    // Another process's lock on the file that serialises creating the key.
    const int other =
        ::open(QFile::encodeName(f.root.filePath("key.lock")).constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 0);
    // Holds an exclusive flock on key.lock, so the store's key creation cannot take it.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    test::LogCapture log("vellaro.clipboard-store");
    f.store->save(texts({"a"}));
    // The wait for the lock gives up on its own, before the quit's bound
    // runs out: the flush sees the write end instead of leaving it running.
    f.store->flushForQuit();
    // The store's own wait gives up inside the quit's bound and logs that, rather than reporting a
    // write still running at quit.
    EXPECT_EQ(log.count("Another process holds"), 1);
    EXPECT_EQ(log.count("still being written at quit"), 0);
    EXPECT_FALSE(QFile::exists(f.path()));

    ::close(other);
    // Delivers the kept list back from the worker. The second flush then writes it, since the lock
    // is gone.
    QCoreApplication::processEvents(); // the list comes back from the worker
    f.store->flushForQuit();
    const auto written = f.readFile();
    ASSERT_TRUE(written) << "the history was kept for the next save";
    EXPECT_EQ(textsOf(*written), QStringList{"a"});
}

TEST(ClipboardStore, AHistoryWrittenLoadsAfterARestart) {
    StoreFixture f;
    f.load();
    f.settle();
    f.store->save(texts({"b", "a"}));
    f.scheduler.advance(1s);
    f.settle();
    f.reopen();
    auto loaded = f.load();
    f.settle();
    ASSERT_TRUE(loaded->called);
    // A plain load, with nothing arrived, holds no saves.
    EXPECT_FALSE(loaded->savesWereHeld);
    EXPECT_EQ(textsOf(loaded->records), QStringList({"b", "a"}));
}

TEST(ClipboardStore, CopiesMadeDuringALoadStillRunningAtQuitAreKeptAndMergedAfterARestart) {
    StoreFixture f;
    f.writeFile(texts({"old"}));
    // The load stops after taking the key, as the decryption of a large history does.
    std::promise<void> go;
    // A shared_future is copied into the hook, so the worker's wait does not depend on `go` from
    // another thread; `loading` shows the worker is blocked.
    std::shared_future<void> goes = go.get_future().share();
    std::atomic<bool> loading{false};
    f.secrets->duringNextLookup = [&loading, goes] {
        loading = true;
        goes.wait();
    };
    f.load();
    ASSERT_TRUE(test::waitUntil([&] { return loading.load(); }));
    f.store->save(texts({"new"}));
    f.scheduler.advance(1s);
    // Quitting while the load is blocked must neither replace the history nor lose "new". The test
    // expects "new" to be kept apart in clipboard-arrived.sealed.
    f.store->flushForQuit();
    go.set_value();
    EXPECT_EQ(textsOf(*f.readFile()), QStringList{"old"}) << "the history is not replaced";
    const QString arrived = f.root.filePath("clipboard-arrived.sealed");
    EXPECT_TRUE(QFile::exists(arrived));

    f.reopen();
    auto loaded = f.load();
    f.settle();
    ASSERT_TRUE(loaded->called);
    // Merging what arrived makes the load report held saves, so the caller's save writes the
    // merged list and the arrived file goes (388).
    EXPECT_TRUE(loaded->savesWereHeld) << "the merged list is to be written";
    EXPECT_EQ(textsOf(loaded->records), QStringList({"new", "old"}));
    f.store->save(loaded->records);
    f.scheduler.advance(1s);
    f.settle();
    EXPECT_EQ(textsOf(*f.readFile()), QStringList({"new", "old"}));
    EXPECT_FALSE(QFile::exists(arrived)) << "what arrived is in the history now";

    f.reopen();
    loaded = f.load();
    f.settle();
    EXPECT_FALSE(loaded->savesWereHeld);
    EXPECT_EQ(textsOf(loaded->records), QStringList({"new", "old"}));
    f.store->clear();
    f.settle();
    // Only the locks the saves took stay, and the note of the Clear.
    EXPECT_EQ(QDir(f.root.path()).entryList({"clipboard*"}, QDir::Files).join(", ").toStdString(),
              "clipboard-arrived.sealed.vellaro-lock, clipboard-cleared.json, "
              "clipboard.sealed.vellaro-lock");
}

// Another copy sharing the home kept copies apart at its quit while this one
// ran: this copy's next save takes them into the history before the file
// that held them goes. What this copy itself took from there at its start
// and the person removed since stays removed.
TEST(ClipboardStore, WhatAnotherCopyKeptApartIsMergedBeforeItsFileGoes) {
    struct Case {
        const char* name;
        // When non-empty, this is written before the load so this copy takes it in at start.
        std::vector<StoredEntry> arrivedBeforeStart;  // this copy loads these
        std::vector<StoredEntry> arrivedWhileRunning; // another copy's quit
        std::vector<StoredEntry> saved;               // what this copy saves
        QStringList onDisk;
    };
    const Case cases[] = {
        {"another copy's copies join the history",
         {},
         texts({"theirs"}),
         texts({"ours", "old"}),
         {"theirs", "ours", "old"}},
        {"one this copy took in and the person removed stays removed",
         texts({"taken"}),
         texts({"taken"}),
         texts({"old"}),
         {"old"}},
        {"both at once",
         texts({"taken"}),
         texts({"theirs", "taken"}),
         texts({"old"}),
         {"theirs", "old"}},
    };
    // Each case gets its own fixture, so one case's arrived file cannot affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture f;
        const QString arrived = f.root.filePath("clipboard-arrived.sealed");
        f.writeFile(texts({"old"}));
        if (!c.arrivedBeforeStart.empty())
            f.writeFile(c.arrivedBeforeStart, QStringLiteral("clipboard-arrived.sealed"));
        f.load();
        f.settle();
        // Written after the load, as another copy quitting while this one runs would.
        f.writeFile(c.arrivedWhileRunning, QStringLiteral("clipboard-arrived.sealed"));

        f.store->save(c.saved);
        f.scheduler.advance(1s);
        f.settle();
        const auto written = f.readFile();
        ASSERT_TRUE(written);
        QStringList texts = textsOf(*written);
        QStringList expected = c.onDisk;
        // Both lists are sorted so only membership is compared, not the order of the merge.
        texts.sort();
        expected.sort();
        EXPECT_EQ(texts, expected);
        EXPECT_FALSE(QFile::exists(arrived)) << "handed over, then removed";
    }
}

} // namespace
} // namespace vellaro
