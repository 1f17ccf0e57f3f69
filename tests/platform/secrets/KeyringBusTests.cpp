/*
 * Runs the key store against a real gnome-keyring daemon on a private bus, registered once for all
 * tests. It checks that a daemon replaced mid-run still serves the pinned store, and that one
 * paused on the first save leaves nothing pinned.
 */
#include "ClipboardKeyStore.h"
#include "PrivateBus.h"
#include "PrivateKeyring.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using Backend = PinnedSecretStore::Backend;
using Status = SecretStore::Status;

// Google Test owns the environment; keeping the pointer lets the call run at namespace scope.
const auto* const bus = testing::AddGlobalTestEnvironment(new test::PrivateBus);

TEST(AKeyringReplacedWhileRunning, IsFoundAgainAtTheNextCall) {
    test::PrivateKeyring keyring;
    ASSERT_TRUE(keyring.start()) << "gnome-keyring is in scripts/bootstrap";
    QTemporaryDir keys;
    auto store = test::clipboardKeyStoreIn(keys.path());
    ASSERT_EQ(store->add(QByteArray(32, 'a')).status, Status::found);
    ASSERT_EQ(store->pinnedBackend(), Backend::secretService);

    // The second daemon takes over the service name, and start waits until the owner changes.
    ASSERT_TRUE(keyring.start(/*replace=*/true));
    const auto found = store->lookup();
    EXPECT_EQ(found.status, Status::found);
    EXPECT_EQ(found.secret, QByteArray(32, 'a'));
    EXPECT_EQ(store->add(QByteArray(32, 'b')).status, Status::found) << "a save after it landed";
    EXPECT_EQ(QDir(keys.path()).entryList(QDir::Files), QStringList{"backend"}) << "no key file";
}

TEST(AKeyringPausedOnTheFirstSave, PinsNothingAndTheRetryGoesToIt) {
    test::PrivateKeyring keyring;
    ASSERT_TRUE(keyring.start());
    QTemporaryDir keys;
    auto store = test::clipboardKeyStoreIn(keys.path());
    // Stopped, the daemon keeps the name but never replies, which the store reports as no answer.
    keyring.pause();
    EXPECT_EQ(store->add(QByteArray(32, 'k')).status, Status::noAnswer);
    EXPECT_EQ(store->pinnedBackend(), Backend::none);
    EXPECT_TRUE(QDir(keys.path()).entryList(QDir::Files).isEmpty()) << "no key file, no pin";

    keyring.resume();
    ASSERT_EQ(store->add(QByteArray(32, 'k')).status, Status::found);
    EXPECT_EQ(store->pinnedBackend(), Backend::secretService);
    EXPECT_EQ(store->lookup().secret, QByteArray(32, 'k'));
}

} // namespace
} // namespace vellaro
