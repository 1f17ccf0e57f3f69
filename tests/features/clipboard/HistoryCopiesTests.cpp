// Two copies of the program sharing one home, each with its own clipboard
// history saved into the same file: what one removes or clears stays gone
// in both and on disk, a save never goes ahead without the file's lock, and
// every copy recorded before a quit is on disk after it.
#include "FakeSecretStore.h"
#include "features/clipboard/ClipboardStoreTestAccess.h"
#include "model/LogCapture.h"
#include "support/ManualScheduler.h"
#include "support/WaitUntil.h"

#include "features/clipboard/ClipboardStore.h"
#include "features/clipboard/SealedHistoryFile.h"
#include "features/clipboard/StoredEntry.h"
#include "platform/crypto/Aead.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vellaro {
namespace {

using namespace std::chrono_literals;

StoredEntry copied(const char* text, double at) {
    StoredEntry record;
    record.text = QString::fromUtf8(text);
    record.title = *record.text;
    record.copiedAt = at;
    return record;
}

QStringList textsOf(const std::vector<StoredEntry>& records) {
    QStringList texts;
    for (const StoredEntry& record : records)
        texts << record.text.value_or(QStringLiteral("image"));
    return texts;
}

QDateTime at(double seconds) {
    return StoredEntry::dateFromReference(seconds);
}

// Two copies on one data folder, one key and one clock of the test's.
struct TwoCopies {
    QTemporaryDir root;
    test::ManualScheduler scheduler;
    QByteArray key = *Aead::randomBytes(Aead::keySize);
    std::array<std::unique_ptr<ClipboardStore>, 2> stores;
    // What each was told another copy removed, and what its last load gave.
    std::array<QStringList, 2> forgotten;
    std::array<std::vector<StoredEntry>, 2> loaded;

    ClipboardStore& operator[](int copy) { return *stores[std::size_t(copy)]; }

    // Starts copy `copy` again (as after a quit) and waits for its load.
    void start(int copy) {
        auto& store = stores[std::size_t(copy)];
        store.reset();
        auto secrets = std::make_unique<test::FakeSecretStore>();
        secrets->setSecret(key);
        store = std::make_unique<ClipboardStore>(root.path(), std::move(secrets),
                                                 root.filePath("key.lock"), scheduler);
        // Told again while its history still holds them.
        store->onRemovedElsewhere([this, copy](std::vector<StoredEntry> records) {
            QStringList& told = forgotten[std::size_t(copy)];
            told << textsOf(records);
            told.removeDuplicates();
        });
        store->load([this, copy](std::vector<StoredEntry> records, bool) {
            loaded[std::size_t(copy)] = std::move(records);
        });
        settle();
    }

    void settle() {
        for (int round = 0; round < 3; ++round) {
            for (auto& store : stores) {
                if (store)
                    ASSERT_TRUE(inside(*store).waitForWorker(30s));
            }
            QCoreApplication::processEvents();
        }
    }

    // Copy `copy` saves its history, written a second later.
    void save(int copy, std::vector<StoredEntry> history) {
        (*this)[copy].save(std::move(history));
        scheduler.advance(1s);
        settle();
    }

    QString path(const char* name = "clipboard.sealed") const { return root.filePath(name); }

    QByteArray bytes(const char* name = "clipboard.sealed") const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The file opened with the key; empty when there is none.
    QStringList onDisk(const char* name = "clipboard.sealed") const {
        const QByteArray sealed = bytes(name);
        if (sealed.isEmpty())
            return {};
        const auto json = Aead::open(key, sealed);
        const auto records = json ? StoredEntry::decodeList(*json) : std::nullopt;
        return records ? textsOf(*records) : QStringList{"(does not open)"};
    }
};

struct CopiesCase {
    const char* name;
    std::function<void(TwoCopies&)> run;
    QStringList saved;                    // on disk, and what both load after a restart
    std::array<QStringList, 2> forgotten; // what each copy was told to forget
};

class HistoryCopies : public testing::TestWithParam<CopiesCase> {};

TEST_P(HistoryCopies, WhatEitherRemovedStaysGoneInBothAndOnDisk) {
    const CopiesCase& c = GetParam();
    TwoCopies f;
    f.start(0);
    f.start(1);
    c.run(f);
    f.settle();
    EXPECT_EQ(f.onDisk(), c.saved);
    EXPECT_EQ(f.forgotten[0], c.forgotten[0]);
    EXPECT_EQ(f.forgotten[1], c.forgotten[1]);
    for (int copy : {0, 1}) {
        f[copy].flushForQuit();
        f.stores[std::size_t(copy)].reset();
    }
    for (int copy : {0, 1}) {
        f.start(copy);
        EXPECT_EQ(textsOf(f.loaded[std::size_t(copy)]), c.saved) << "copy " << copy;
    }
}

const CopiesCase copiesCases[] = {
    {"ClearInOneCopyThenTheOtherSavesASecondLater",
     [](TwoCopies& f) {
         f.save(0, {copied("SECRET-2", 12), copied("SECRET-1", 11)});
         f.start(1); // holds both from its load
         f.save(1, {copied("b", 13), copied("SECRET-2", 12), copied("SECRET-1", 11)});
         // Copied in the second copy just before the Clear, not written yet.
         f[1].save({copied("pending", 14), copied("b", 13), copied("SECRET-2", 12),
                    copied("SECRET-1", 11)});
         f[0].clear(at(15));
         f.settle();
         f.scheduler.advance(1s);
         f.settle();
         // Its history still holds them until it has forgotten them.
         f.save(1, {copied("after", 16), copied("pending", 14), copied("b", 13),
                    copied("SECRET-2", 12), copied("SECRET-1", 11)});
     },
     {"after"},
     {QStringList{}, QStringList{"pending", "b", "SECRET-2", "SECRET-1"}}},
    {"RemovedInOneCopyThenTheOtherSaves",
     [](TwoCopies& f) {
         f.save(0, {copied("c", 3), copied("b", 2), copied("a", 1)});
         f.start(1);
         f.save(1, {copied("x", 4), copied("c", 3), copied("b", 2), copied("a", 1)});
         f.save(0, {copied("c", 3), copied("a", 1)});
         f.save(1,
                {copied("y", 5), copied("x", 4), copied("c", 3), copied("b", 2), copied("a", 1)});
     },
     {"y", "x", "c", "a"},
     {QStringList{}, QStringList{"b"}}},
    {"TrimmedToRetentionInOneCopyThenTheOtherSaves",
     [](TwoCopies& f) {
         f.save(0, {copied("c", 3), copied("b", 2), copied("a", 1)});
         f.start(1);
         f.save(0, {copied("e", 5), copied("d", 4), copied("c", 3)});
         f.save(1, {copied("y", 6), copied("c", 3), copied("b", 2), copied("a", 1)});
     },
     {"y", "e", "d", "c"},
     {QStringList{}, QStringList{"b", "a"}}},
    {"TheClockSetBackKeepsTheNewestCopyFirst",
     [](TwoCopies& f) {
         f.save(0, {copied("b", 2000), copied("a", 1000)});
         f.save(0, {copied("after", 100), copied("b", 2000), copied("a", 1000)});
     },
     {"after", "b", "a"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Copies, HistoryCopies, testing::ValuesIn(copiesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Another process holding the history's lock, as a copy stopped inside its
// save does, until released.
class LockHolder {
public:
    explicit LockHolder(const QString& path) {
        int ready[2];
        int go[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(go), 0);
        const QByteArray name = QFile::encodeName(path);
        pid_ = ::fork();
        if (pid_ == 0) {
            // Its own end of `go` closed, so the parent's close ends the wait.
            ::close(go[1]);
            ::close(ready[0]);
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            char byte = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(go[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        release_ = go[1];
        char byte = '0';
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        EXPECT_EQ(byte, '1') << "the other process took the lock";
        ::close(ready[0]);
    }
    ~LockHolder() { release(); }

    void release() {
        if (pid_ <= 0)
            return;
        ::close(release_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
};

TEST(HistoryCopies, ASaveWithoutItsLockIsKeptAndMadeAgainLater) {
    TwoCopies f;
    f.start(0);
    f.save(0, {copied("a", 1)});
    const QByteArray before = f.bytes();
    LockHolder other(f.path("clipboard.sealed.vellaro-lock"));
    test::LogCapture log("vellaro.clipboard-store");
    f.save(0, {copied("b", 2), copied("a", 1)});
    f.save(0, {copied("c", 3), copied("b", 2), copied("a", 1)});
    EXPECT_EQ(f.bytes(), before) << "nothing written without the lock";
    EXPECT_EQ(log.count("kept in memory for the next save"), 1);

    other.release();
    f.scheduler.advance(ClipboardStore::lockRetryDelay);
    f.settle();
    EXPECT_EQ(f.onDisk(), QStringList({"c", "b", "a"}));
}

TEST(HistoryCopies, AtQuitWhatTheLockKeepsOutGoesApartAndComesBackAtTheNextStart) {
    TwoCopies f;
    f.start(0);
    f.save(0, {copied("a", 1)});
    const QByteArray before = f.bytes();
    {
        LockHolder other(f.path("clipboard.sealed.vellaro-lock"));
        f[0].save({copied("b", 2), copied("a", 1)});
        f[0].flushForQuit();
        EXPECT_EQ(f.bytes(), before) << "nothing written without the lock";
        EXPECT_EQ(f.onDisk("clipboard-arrived.sealed"), QStringList{"b"});
        f.stores[0].reset();
    }
    f.start(0);
    EXPECT_EQ(textsOf(f.loaded[0]), QStringList({"b", "a"}));
    f.save(0, f.loaded[0]);
    EXPECT_EQ(f.onDisk(), QStringList({"b", "a"}));
    EXPECT_FALSE(QFile::exists(f.path("clipboard-arrived.sealed")));
}

TEST(HistoryCopies, AClearWhileAnotherProcessHoldsTheLockTakesEffectOnceItIsFree) {
    TwoCopies f;
    f.start(0);
    f.save(0, {copied("SECRET", 1)});
    {
        LockHolder other(f.path("clipboard.sealed.vellaro-lock"));
        f[0].clear(at(5));
        f.settle();
        EXPECT_EQ(f.onDisk(), QStringList{"SECRET"}) << "not deleted under another's save";
        EXPECT_TRUE(QFile::exists(f.path("clipboard-cleared.json")));
    }
    f.scheduler.advance(ClipboardStore::lockRetryDelay);
    f.settle();
    EXPECT_EQ(f.onDisk(), QStringList{});
    f[0].flushForQuit();
    f.start(0);
    EXPECT_TRUE(f.loaded[0].empty());
}

// A history of large images (24 MiB: as large as loads within a few
// seconds in the sanitizer build; the figures for 200 MiB are in the
// clipboard copies benchmark): a copy made just before quit is on disk when
// the quit's bound ends, whether or not the history's own write has.
TEST(HistoryCopies, ACopyMadeJustBeforeQuitIsOnDiskAfterItWhateverTheHistorysSize) {
    TwoCopies f;
    std::vector<StoredEntry> history;
    for (int i = 0; i < 6; ++i) {
        StoredEntry image;
        image.kind = StoredEntry::Kind::image;
        image.imageType = QStringLiteral("public.png");
        image.imageData = QByteArray(4 * 1024 * 1024, char('a' + i));
        image.title = QStringLiteral("Image");
        image.copiedAt = 100 - i;
        history.push_back(image);
    }
    f.start(0);
    f.save(0, history);
    f.start(0);
    ASSERT_EQ(f.loaded[0].size(), history.size());

    std::vector<StoredEntry> last = f.loaded[0];
    last.insert(last.begin(), copied("last", 200));
    f[0].save(last);
    f[0].flushForQuit();
    // What a process ending now leaves.
    EXPECT_TRUE(f.onDisk().contains("last") ||
                f.onDisk("clipboard-arrived.sealed").contains("last"));
    f.stores[0].reset();
    f.start(0);
    ASSERT_FALSE(f.loaded[0].empty());
    EXPECT_EQ(textsOf(f.loaded[0]).count("last"), 1);
    EXPECT_EQ(f.loaded[0].size(), history.size() + 1);
}

// The quit's writer seals the copies apart through its own view of the
// arrived file, while the load still running reads the one the store's
// worker owns: each thread has its own.
TEST(HistoryCopies, AQuitDuringALoadThatReadsTheArrivedFileKeepsEveryCopy) {
    TwoCopies f;
    f.start(0);
    f.save(0, {copied("old", 1)});
    f.stores[0].reset();
    // Another copy's quit kept this apart.
    {
        auto secrets = std::make_unique<test::FakeSecretStore>();
        secrets->setSecret(f.key);
        test::FakeSecretStore& held = *secrets;
        SealedHistoryFile arrived(f.path("clipboard-arrived.sealed"), held, {});
        ASSERT_EQ(arrived.write({copied("theirs", 2)}), SealedHistoryFile::WriteStatus::written);
    }
    auto secrets = std::make_unique<test::FakeSecretStore>();
    secrets->setSecret(f.key);
    std::promise<void> go;
    std::shared_future<void> goes = go.get_future().share();
    std::atomic<bool> loading{false};
    secrets->duringNextLookup = [&loading, goes] {
        loading = true;
        goes.wait();
    };
    f.stores[0] = std::make_unique<ClipboardStore>(f.root.path(), std::move(secrets),
                                                   f.root.filePath("key.lock"), f.scheduler);
    f[0].load([](std::vector<StoredEntry>, bool) {});
    ASSERT_TRUE(test::waitUntil([&] { return loading.load(); }));
    f[0].save({copied("new", 3)});
    f.scheduler.advance(1s);
    f[0].flushForQuit(1s);
    go.set_value();
    f.stores[0].reset();
    f.start(0);
    QStringList texts = textsOf(f.loaded[0]);
    texts.sort();
    EXPECT_EQ(texts, QStringList({"new", "old", "theirs"}));
}

} // namespace
} // namespace vellaro
