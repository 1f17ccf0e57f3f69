/*
 * Checks how the store picks between a Secret Service and a key file and records the pick in a
 * backend file beside the key. A fake service answers or fails with a chosen status. The fixture
 * wires it and a file store into a temporary folder, with a flag the bus check reads on each call.
 * The cases cover which answers pin which backend, which leave nothing pinned, and how an
 * unreadable pin is logged.
 */
#include "platform/secrets/FileSecretStore.h"
#include "platform/secrets/PinnedSecretStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace vellaro {
namespace {

using Backend = PinnedSecretStore::Backend;
using Status = SecretStore::Status;

// A Secret Service that is up or down, holding at most one secret.
class FakeSecretService final : public SecretStore {
public:
    // While down, both calls return whenDown instead of touching held.
    bool up = true;
    Status whenDown = Status::unavailable;
    std::optional<QByteArray> held;

    Result lookup() override {
        if (!up)
            return {whenDown, {}};
        // An empty held means no secret yet, so the answer is not found.
        return held ? Result{Status::found, *held} : Result{Status::notFound, {}};
    }
    Result add(const QByteArray& secret) override {
        if (!up)
            return {whenDown, {}};
        held = secret;
        return {Status::found, secret};
    }
    QString backendName() const override { return "secret service"; }
};

struct Fixture {
    QTemporaryDir root;
    // Borrowed from the store, which owns the fake, so tests can still steer it.
    FakeSecretService* service = nullptr;
    bool onBus = true;
    std::unique_ptr<PinnedSecretStore> store;

    Fixture() {
        auto fake = std::make_unique<FakeSecretService>();
        service = fake.get();
        // The bus check reads onBus through this on each call, so a test can flip it after
        // building.
        store = std::make_unique<PinnedSecretStore>(
            std::move(fake), std::make_unique<FileSecretStore>(root.path(), "key"),
            root.filePath("backend"), [this] { return onBus; });
    }
    bool keyFileExists() const { return QFile::exists(root.filePath("key")); }
};

TEST(PinnedSecretStore, OnlyAnAbsentSecretServicePinsTheKeyFileNeverASlowOne) {
    struct Case {
        Status answer;
        Status firstAdd;
        Backend pinned;
        bool keyFile;
    };
    const Case cases[] = {
        {Status::unreachable, Status::found, Backend::file, true},
        {Status::noAnswer, Status::noAnswer, Backend::none, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.service->up = false;
        f.service->whenDown = c.answer;
        // Unreachable looks like no secret at all; no answer is passed on.
        EXPECT_EQ(f.store->lookup().status,
                  c.answer == Status::noAnswer ? Status::noAnswer : Status::notFound);
        EXPECT_EQ(f.store->add("k1").status, c.firstAdd);
        EXPECT_EQ(f.store->pinnedBackend(), c.pinned) << int(c.answer);
        EXPECT_EQ(f.keyFileExists(), c.keyFile);
        // Only the no-answer case, left unpinned, is retried.
        if (c.answer != Status::noAnswer)
            continue;
        // The service answers again: the retried save goes to it.
        f.service->up = true;
        ASSERT_EQ(f.store->add("k2").status, Status::found);
        EXPECT_EQ(f.store->pinnedBackend(), Backend::secretService);
        EXPECT_FALSE(f.keyFileExists());
    }
}

TEST(PinnedSecretStore, UnpinnedGoesToTheSecretServiceWhenOneIsOnTheBus) {
    Fixture f;
    EXPECT_EQ(f.store->lookup().status, Status::notFound);
    EXPECT_EQ(f.store->pinnedBackend(), Backend::none) << "nothing found, nothing pinned";
    ASSERT_EQ(f.store->add("k1").status, Status::found);
    EXPECT_EQ(f.store->pinnedBackend(), Backend::secretService);
    EXPECT_EQ(f.service->held, QByteArray("k1"));
    EXPECT_FALSE(f.keyFileExists());
}

TEST(PinnedSecretStore, UnpinnedWithoutASecretServiceUsesTheKeyFile) {
    Fixture f;
    f.onBus = false;
    ASSERT_EQ(f.store->add("k1").status, Status::found);
    EXPECT_EQ(f.store->pinnedBackend(), Backend::file);
    EXPECT_TRUE(f.keyFileExists());
    // A Secret Service that appears later does not move the key.
    f.onBus = true;
    EXPECT_EQ(f.store->lookup().secret, QByteArray("k1"));
}

TEST(PinnedSecretStore, APinnedSecretServiceThatIsDownIsUnavailableNeverAKeyFile) {
    Fixture f;
    ASSERT_EQ(f.store->add("k1").status, Status::found);
    f.service->up = false;
    // Even with no service on the bus, the store still does not fall back to the key file.
    f.onBus = false;
    EXPECT_EQ(f.store->lookup().status, Status::unavailable);
    EXPECT_EQ(f.store->add("k2").status, Status::unavailable);
    EXPECT_FALSE(f.keyFileExists());
    f.service->up = true;
    EXPECT_EQ(f.store->lookup().secret, QByteArray("k1"));
}

TEST(PinnedSecretStore, AFoundSecretServiceKeyIsPinned) {
    Fixture f;
    f.service->held = QByteArray("old");
    // A lookup that finds a secret pins the service without any save.
    EXPECT_EQ(f.store->lookup().secret, QByteArray("old"));
    EXPECT_EQ(f.store->pinnedBackend(), Backend::secretService);
}

// Static so the captureless handler below, which must convert to a function pointer, can reach it.
QStringList& logged() {
    static QStringList lines;
    return lines;
}

TEST(PinnedSecretStore, APinThatCannotBeReadOrWrittenIsToldOnce) {
    Fixture f;
    // A FIFO at the pin path cannot be read or written as a regular file; the key itself is
    // written straight to the key file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(f.root.filePath("backend")).constData(), 0600), 0);
    ASSERT_TRUE(FileSecretStore(f.root.path(), "key").add("k1").status == Status::found);
    logged().clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { logged() << message; });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.store->lookup().secret, QByteArray("k1"));
    // Restored before the checks so their output is printed as usual.
    qInstallMessageHandler(previous);
    EXPECT_EQ(logged().filter("recorded backend cannot be used").size(), 1)
        << logged().join('\n').toStdString();
    EXPECT_EQ(logged().filter("it is not a regular file").size(), 2)
        << logged().join('\n').toStdString();
    EXPECT_EQ(logged().filter("Cannot record the key's backend").size(), 1);
}

} // namespace
} // namespace vellaro
