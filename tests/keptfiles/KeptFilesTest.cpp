// Every file the program keeps, each through its own store, against what
// may be at its path instead of the file, a full disk, the leftovers of an
// interrupted save, and its size limit.
#include "app/harness/SpikeCaptureFile.h"
#include "features/apps/AppsStore.h"
#include "features/clipboard/FakeSecretStore.h"
#include "features/clipboard/SealedHistoryFile.h"
#include "features/workspaces/WorkspacesStore.h"
#include "model/SettingsStore.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/keptfiles/FileLock.h"
#include "platform/keptfiles/JsonFile.h"
#include "platform/keptfiles/KeptSaverTestAccess.h"
#include "platform/keptfiles/OwnedFile.h"
#include "platform/keptfiles/OwnedFileWriter.h"
#include "platform/keptfiles/SetAsideNotice.h"
#include "platform/keptfiles/SetAsideNoticeTestAccess.h"
#include "platform/keptfiles/TemporaryName.h"
#include "platform/secrets/FileSecretStore.h"
#include "platform/session/LeftoverFiles.h"
#include "platform/session/LoginItem.h"
#include "platform/session/Notifications.h"
#include "platform/updater/UpdateInstaller.h"
#include "support/BadPaths.h"
#include "support/FullDiskChild.h"
#include "support/WriteTextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace vellaro {
namespace {

using test::badPaths;
using test::kindOf;

// A file that cannot be opened reads as empty, so a missing file and an empty file compare alike
// here.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything the program logs while alive, whatever the category.
class AllLogs {
public:
    // The line list is cleared before the handler goes in, so text() holds only what was logged
    // while this object lives. The destructor puts back whatever handler was installed before.
    AllLogs() {
        lines().clear();
        previous_ = qInstallMessageHandler(&AllLogs::handle);
    }
    ~AllLogs() { qInstallMessageHandler(previous_); }
    static QString text() { return lines().join(QLatin1Char('\n')); }

private:
    // The list is a function-local static because qInstallMessageHandler takes a plain function
    // pointer, which has nowhere to keep per-object state.
    static QStringList& lines() {
        static QStringList all;
        return all;
    }
    // Message type and context are ignored, so every category and level is captured alike.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        lines() << message;
    }
    QtMessageHandler previous_;
};

// `save`, run where no file may pass `room` bytes as on a full disk, fails
// and logs the system's reason.
void expectRefusedOnAFullDisk(rlim_t room, const std::function<bool()>& save) {
    // The save runs in a child process under a limit of `room` bytes. The child's answer is
    // "saved" or "failed" on the first line, followed by everything the child logged.
    const QString answer = test::inFullDiskChild(room, [&] {
        const AllLogs logs;
        const bool saved = save();
        return (saved ? QStringLiteral("saved\n") : QStringLiteral("failed\n")) + AllLogs::text();
    });
    // Both parts must hold: the save reports failure, and the log carries the system's text for
    // EFBIG.
    EXPECT_TRUE(answer.startsWith(QStringLiteral("failed\n"))) << answer.toStdString();
    EXPECT_TRUE(answer.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << answer.toStdString();
}

// One store as the program uses it, on files under `root`. `save` writes a
// change holding `mark`; `load` gives the mark of what it found, or "".
struct Store {
    // The name appears in trace messages and is also matched to find the autostart row (see
    // loadedMark and the login item test).
    const char* name;
    QString relativePath;
    // The size handed to a planted bad path, so whatever is planted can be as large as the store
    // would accept.
    qint64 limit;
    std::function<QString(const QString& root)> load;
    std::function<bool(const QString& root, const QString& mark)> save;
    // Keeps a file it could not read aside before its first save; the others
    // refuse to write over what is not a regular file.
    bool setsAside = true;
    // Replaces its file on a change (the key file is only ever created).
    bool replaces = true;
};

QString lastOf(const QStringList& list) {
    return list.isEmpty() ? QString() : list.last();
}

// The key is created once, on first use, and shared by every SealedHistoryFile in these tests and
// in their forked children. A history written in one place therefore opens in another.
test::FakeSecretStore& historyKey() {
    static test::FakeSecretStore* key = [] {
        auto* store = new test::FakeSecretStore;
        store->setSecret(QByteArray(32, 'k'));
        return store;
    }();
    return *key;
}

const std::vector<Store>& stores() {
    static const std::vector<Store> all = {
        {"settings.json", QStringLiteral("data/settings.json"), JsonFile::maximumSize,
         [](const QString& root) {
             Notifications hub;
             // The mark this row reports is the last hidden action.
             return lastOf(
                 SettingsStore(root + QStringLiteral("/data"), hub).settings().hiddenActions);
         },
         [](const QString& root, const QString& mark) {
             Notifications hub;
             SettingsStore store(root + QStringLiteral("/data"), hub);
             store.hideAction(mark);
             // finishSaving() comes first, so the file is read only after the save is done. The
             // check then reads it with JsonFile directly, not back through the store.
             store.finishSaving();
             return lastOf(JsonFile::read(store.filePath())
                               .object.value(QStringLiteral("hiddenActions"))
                               .toVariant()
                               .toStringList()) == mark;
         }},
        {"apps.json", QStringLiteral("data/apps.json"), JsonFile::maximumSize,
         [](const QString& root) {
             // The store gets empty defaults, so a file it cannot use loads with no pins and gives
             // the empty mark.
             const auto pins =
                 AppsStore(root + QStringLiteral("/data/apps.json"), {}).load().pinned;
             return pins.empty() ? QString() : pins.back().bundleID;
         },
         [](const QString& root, const QString& mark) {
             AppsStore store(root + QStringLiteral("/data/apps.json"), {});
             // The store loads before it saves, as the program does. A file its load refused is
             // what the save sets aside.
             store.load();
             store.save({AppsConfiguration::currentVersion, {{mark, mark, QStringLiteral("/a")}}});
             store.finishSaving();
             const auto pins =
                 AppsStore(root + QStringLiteral("/data/apps.json"), {}).load().pinned;
             // A fresh store reads the file back, so success means exactly one pin whose bundle id
             // is the mark.
             return pins.size() == 1 && pins.front().bundleID == mark;
         }},
        {"workspaces.json", QStringLiteral("data/workspaces.json"), JsonFile::maximumSize,
         [](const QString& root) {
             const auto workspaces =
                 WorkspacesStore(root + QStringLiteral("/data")).load().workspaces;
             return workspaces.empty() ? QString() : workspaces.back().name;
         },
         [](const QString& root, const QString& mark) {
             WorkspacesStore store(root + QStringLiteral("/data"));
             // The load comes before the save for the same reason as with the other JSON stores.
             // The saved configuration replaces the whole list with a single workspace named by
             // the mark.
             store.load();
             WorkspacesConfiguration configuration;
             configuration.workspaces.push_back(
                 {QUuid::createUuid(), mark, QDateTime::currentDateTimeUtc(), QString(), {}});
             store.save(configuration);
             store.finishSaving();
             const auto saved = WorkspacesStore(root + QStringLiteral("/data")).load().workspaces;
             return saved.size() == 1 && saved.front().name == mark;
         }},
        {"the sealed clipboard history", QStringLiteral("data/clipboard.sealed"),
         SealedHistoryFile::maximumSize,
         [](const QString& root) {
             // An empty third argument is passed for the lock path. The mark is the text of the
             // last record loaded.
             const auto loaded = SealedHistoryFile(root + QStringLiteral("/data/clipboard.sealed"),
                                                   historyKey(), QString())
                                     .load();
             return loaded.records.empty() ? QString() : *loaded.records.back().text;
         },
         [](const QString& root, const QString& mark) {
             SealedHistoryFile file(root + QStringLiteral("/data/clipboard.sealed"), historyKey(),
                                    QString());
             // The load result is discarded. Loading first lets the write find out what stands at
             // the path.
             file.load();
             StoredEntry entry;
             entry.text = mark;
             return file.write({entry}) == SealedHistoryFile::WriteStatus::written;
         }},
        {"the clipboard key file", QStringLiteral("config/keys/clipboard-history-key"), 4096,
         [](const QString& root) {
             return QString::fromUtf8(FileSecretStore(root + QStringLiteral("/config/keys"),
                                                      QStringLiteral("clipboard-history-key"))
                                          .lookup()
                                          .secret);
         },
         [](const QString& root, const QString& mark) {
             // A key that was added counts as saved only when add() reports the found status.
             return FileSecretStore(root + QStringLiteral("/config/keys"),
                                    QStringLiteral("clipboard-history-key"))
                        .add(mark.toUtf8())
                        .status == SecretStore::Status::found;
         },
         false, false},
        {"defaults.ini", QStringLiteral("config/defaults.ini"), Defaults::maximumSize,
         [](const QString& root) {
             return Defaults(root + QStringLiteral("/config/defaults.ini"))
                 .value(QStringLiteral("mark"))
                 .toString();
         },
         [](const QString& root, const QString& mark) {
             Defaults defaults(root + QStringLiteral("/config/defaults.ini"));
             // Both steps must succeed. Because of &&, finishSaving() is skipped when setValue()
             // fails.
             return defaults.setValue(QStringLiteral("mark"), mark) && defaults.finishSaving();
         }},
        {"the autostart entry",
         QStringLiteral("config/autostart/") + QLatin1String(LoginItem::fileName), 1 << 20,
         [](const QString& root) {
             // The entry's load cannot give the mark back, only whether it is enabled. That is why
             // loadedMark() maps this row to "enabled".
             LoginItem item(QString(), {root + QStringLiteral("/config"), {}});
             return item.status() == LoginItem::Status::enabled ? QStringLiteral("enabled")
                                                                : QString();
         },
         [](const QString& root, const QString& mark) {
             // The mark becomes part of the program path the entry is registered with.
             LoginItem item(QStringLiteral("/opt/") + mark, {root + QStringLiteral("/config"), {}});
             return item.registerItem();
         },
         false},
    };
    return all;
}

// The mark a store's load gives for a file its save wrote with `mark`.
QString loadedMark(const Store& store, const QString& mark) {
    // Every row loads back the mark its save wrote, except the autostart entry, which loads as
    // "enabled".
    return QLatin1String(store.name) == QLatin1String("the autostart entry")
               ? QStringLiteral("enabled")
               : mark;
}

class KeptFiles : public ::testing::Test {
protected:
    // Set-aside notices are collected in notices_ instead of being posted, so tests can count them
    // and read their bodies.
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        SetAsideNoticeTestAccess::setPoster(
            [this](const QString&, const QString& body) { notices_ << body; });
    }
    // Clearing the poster stops later tests from writing into a fixture that no longer exists.
    void TearDown() override { SetAsideNoticeTestAccess::setPoster({}); }

    // Stores live under root(), a subfolder of the temporary folder. Removing root() between
    // iterations therefore keeps scratch(), where link targets are placed.
    QString root() const { return temp_.filePath(QStringLiteral("root")); }
    QString scratch() const { return temp_.path(); }
    QString pathOf(const Store& store) const {
        return root() + QLatin1Char('/') + store.relativePath;
    }
    // The file and what lies beside it, but the lock its saves take.
    QStringList besideFile(const Store& store) const {
        const QFileInfo info(pathOf(store));
        QStringList names = info.absoluteDir().entryList(
            {info.fileName() + QStringLiteral("*")}, QDir::AllEntries | QDir::Hidden | QDir::System,
            QDir::Name);
        names.removeAll(info.fileName() + QStringLiteral(".vellaro-lock"));
        return names;
    }

    QTemporaryDir temp_;
    QStringList notices_;
};

TEST_F(KeptFiles, WhateverIsAtThePathTheStoreLoadsWithoutWaitingAndKeepsItAside) {
    for (const Store& store : stores()) {
        for (const test::BadPath& bad : badPaths()) {
            SCOPED_TRACE(std::string(store.name) + " as " + bad.name);
            // Each store and bad path starts from an empty root.
            QDir(root()).removeRecursively();
            notices_.clear();
            SetAsideNoticeTestAccess::setPoster(
                [this](const QString&, const QString& body) { notices_ << body; });
            const QString path = pathOf(store);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            // `found` records what was planted before any store touches it. A set-aside file must
            // later be of this same kind.
            ASSERT_TRUE(bad.plant(path, scratch(), store.limit));
            const QString found = kindOf(path);

            EXPECT_EQ(store.load(root()), QString()); // the defaults, at once
            const bool saved = store.save(root(), QStringLiteral("changed"));
            const QFileInfo info(path);
            const QStringList aside =
                info.absoluteDir().entryList({info.fileName() + QStringLiteral(".rejected-*")},
                                             QDir::AllEntries | QDir::Hidden | QDir::System);
            // Stores that set aside must succeed in saving, load the change back, keep exactly one
            // rejected copy of what was planted, and post exactly one notice naming it.
            if (store.setsAside) {
                EXPECT_TRUE(saved);
                EXPECT_EQ(store.load(root()), loadedMark(store, QStringLiteral("changed")));
                ASSERT_EQ(aside.size(), 1);
                EXPECT_EQ(kindOf(info.absoluteDir().filePath(aside.first())), found);
                ASSERT_EQ(notices_.size(), 1);
                EXPECT_TRUE(notices_.first().startsWith(QStringLiteral("Vellaro could not read ")))
                    << notices_.first().toStdString();
                EXPECT_TRUE(notices_.first().contains(aside.first()));
            } else {
                // Only a regular file is ever written over; anything else stays.
                EXPECT_TRUE(aside.isEmpty());
                // When the thing at the path is not a file, or the store never replaces its file,
                // the save must fail and leave the path as it was. The case of a replacing store
                // over a regular file is not checked here.
                if (!found.startsWith(QStringLiteral("file")) || !store.replaces) {
                    EXPECT_FALSE(saved);
                    EXPECT_EQ(kindOf(path), found);
                }
            }
            // The entry at the path plus any set-aside copy, and nothing more: for example, 2 when
            // one file was set aside. No temporaries may be left behind.
            EXPECT_EQ(besideFile(store).size(), 1 + aside.size())
                << besideFile(store).join(' ').toStdString();
        }
    }
}

// What another copy left after this one loaded, and that no longer opens
// when this copy's save reads the file again, is someone's history still:
// it is set aside byte for byte, told once, and this copy's records written.
TEST_F(KeptFiles, AHistoryThatNoLongerOpensWhenASaveReadsItAgainIsSetAsideNotWrittenOver) {
    StoredEntry ours;
    ours.text = QStringLiteral("this copy's");
    StoredEntry theirs;
    theirs.text = QStringLiteral("the other copy's");
    test::FakeSecretStore otherKey;
    otherKey.setSecret(QByteArray(32, 'o'));
    struct Case {
        const char* name;
        std::function<QByteArray(const QString& path)> leave;
    };
    const Case cases[] = {
        {"sealed with another copy's key",
         [&](const QString& path) {
             // The other copy writes under its own key. The result is a well-formed history that
             // this copy's key cannot open.
             QFile::remove(path);
             EXPECT_EQ(SealedHistoryFile(path, otherKey, QString()).write({theirs}),
                       SealedHistoryFile::WriteStatus::written);
             return contentOf(path);
         }},
        {"torn halfway",
         [&](const QString& path) {
             QByteArray whole = contentOf(path);
             // For example, a 100-byte history is cut to its first 50 bytes, which are what must
             // end up set aside.
             whole.truncate(whole.size() / 2);
             EXPECT_TRUE(test::writeTextFile(path, whole));
             return whole;
         }},
        {"not sealed at all",
         [](const QString& path) {
             const QByteArray text("written by something else\n");
             EXPECT_TRUE(test::writeTextFile(path, text));
             return text;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root()));
        const QString path = root() + QStringLiteral("/clipboard.sealed");
        SealedHistoryFile file(path, historyKey(), QString());
        ASSERT_EQ(file.write({ours}), SealedHistoryFile::WriteStatus::written);
        // This copy has loaded what it wrote before the file is changed under it, so the next
        // write finds something other than what it loaded.
        ASSERT_EQ(file.load().status, SealedHistoryFile::LoadStatus::loaded);
        const QByteArray left = c.leave(path);

        const AllLogs logs;
        // This write reads the file again. It must move the changed bytes aside and still write
        // this copy's records.
        ASSERT_EQ(file.write({ours}), SealedHistoryFile::WriteStatus::written);
        const QStringList aside =
            QDir(root()).entryList({QStringLiteral("clipboard.sealed.rejected-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(contentOf(root() + QLatin1Char('/') + aside.first()), left);
        // The set-aside name must appear in the log exactly once.
        EXPECT_EQ(AllLogs::text().count(aside.first()), 1) << AllLogs::text().toStdString();
        // A fresh load must give only this copy's record; nothing of what was set aside comes
        // back.
        const auto loaded = SealedHistoryFile(path, historyKey(), QString()).load();
        ASSERT_EQ(loaded.status, SealedHistoryFile::LoadStatus::loaded);
        ASSERT_EQ(loaded.records.size(), 1u);
        EXPECT_EQ(loaded.records.at(0).text, ours.text);
    }
}

TEST_F(KeptFiles, ARejectedFileIsSetAsideOnceAndLoggedOnceWhicheverStoreRefusedIt) {
    for (const Store& store : stores()) {
        if (!store.setsAside)
            continue;
        SCOPED_TRACE(store.name);
        QDir(root()).removeRecursively();
        const QString path = pathOf(store);
        // One text serves every store that sets aside, so the same steps apply to each row.
        const QByteArray planted("[neither JSON, a group, nor sealed\n"); // refused by all
        ASSERT_TRUE(test::writeTextFile(path, planted));

        const AllLogs logs;
        EXPECT_EQ(store.load(root()), QString());
        EXPECT_TRUE(store.save(root(), QStringLiteral("first")));
        // By the second save the file at the path is the store's own, so nothing more is set aside
        // and nothing more is logged.
        EXPECT_TRUE(store.save(root(), QStringLiteral("second")));
        const QFileInfo info(path);
        const QStringList aside = info.absoluteDir().entryList(
            {info.fileName() + QStringLiteral(".rejected-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(contentOf(info.absoluteDir().filePath(aside.first())), planted);
        EXPECT_EQ(AllLogs::text().count(aside.first()), 1) << AllLogs::text().toStdString();
        EXPECT_EQ(store.load(root()), QStringLiteral("second"));
    }
}

TEST_F(KeptFiles, ALinkToARegularFileIsReadAndWrittenThrough) {
    for (const Store& store : stores()) {
        SCOPED_TRACE(store.name);
        QDir(root()).removeRecursively();
        const QString path = pathOf(store);
        const QString real = scratch() + QStringLiteral("/real-") + QFileInfo(path).fileName();
        // rename() fails when its target exists, so a file left at `real` is removed first.
        QFile::remove(real);
        // Written by the store itself, then moved away and linked to.
        ASSERT_TRUE(store.save(root(), QStringLiteral("first")));
        // The store's own file becomes the target of a link placed at the store's path.
        ASSERT_TRUE(QFile::rename(path, real));
        ASSERT_TRUE(QFile::link(real, path));

        EXPECT_EQ(store.load(root()), loadedMark(store, QStringLiteral("first")));
        if (store.replaces) {
            EXPECT_TRUE(store.save(root(), QStringLiteral("second")));
            EXPECT_EQ(store.load(root()), loadedMark(store, QStringLiteral("second")));
        }
        EXPECT_EQ(kindOf(path), QStringLiteral("link to ") + real);
        // Only the link itself may remain: no temporary, and no set-aside copy.
        EXPECT_EQ(besideFile(store).size(), 1);
    }
}

TEST_F(KeptFiles, AFullDiskKeepsTheOldFileByteForByteAndSaysWhy) {
    for (const Store& store : stores()) {
        SCOPED_TRACE(store.name);
        QDir(root()).removeRecursively();
        const QString path = pathOf(store);
        // Only stores that replace their file get an old version to protect. For the key, `old` is
        // empty because no file exists.
        if (store.replaces) {
            ASSERT_TRUE(store.save(root(), QStringLiteral("old")));
        }
        const QByteArray old = contentOf(path);
        // The key is small: its own limit makes the disk full for it.
        const rlim_t room = store.replaces ? 4096 : 8;
        expectRefusedOnAFullDisk(
            room, [&] { return store.save(root(), QString(int(room) * 2, QLatin1Char('x'))); });
        EXPECT_EQ(contentOf(path), old);
        // The old file is still the only entry. For the key, which was never created, nothing is
        // left at all.
        EXPECT_EQ(besideFile(store).size(), store.replaces ? 1 : 0)
            << besideFile(store).join(' ').toStdString();
    }
}

// The process id of a process that has ended.
qint64 goneProcess() {
    // The child exits at once and is reaped. Its pid then names no running process, so a name
    // carrying it belongs to a writer that is gone.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// The host as our writer names it in its temporaries (a host name with dots
// or other characters unfit for a file name is rewritten there).
QString thisHost() {
    const QString prefix = QStringLiteral("f.vellaro-save.");
    const QString suffix =
        QLatin1Char('.') + QString::number(::getpid()) + QStringLiteral(".XXXXXX");
    // The template for "f" must read "f.vellaro-save.<host>.<pid>.XXXXXX", and the host is the
    // part between. For example, "f.vellaro-save.box.4242.XXXXXX" gives "box". Any other form
    // gives an empty string, which the caller refuses.
    const QString name = QFile::decodeName(TemporaryName::templateFor(QStringLiteral("f")));
    if (!name.startsWith(prefix) || !name.endsWith(suffix))
        return QString();
    return name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
}

LeftoverFiles::Folders foldersUnder(const QString& root) {
    // These are the three folders cleaning is given; the config folder is passed in two of the
    // places.
    return {root + QStringLiteral("/data"), root + QStringLiteral("/config"),
            root + QStringLiteral("/config")};
}

TEST_F(KeptFiles, DefaultsWithGroupsUnderASizeLimitKeepTheOldBytesAndSayWhy) {
    const QString path = root() + QStringLiteral("/config/defaults.ini");
    {
        Defaults defaults(path);
        ASSERT_TRUE(defaults.setValue(QStringLiteral("vellaroOnboardingCompleted"), true));
        // The long value is stored under the "frames" group, so the file holds a group section as
        // well as the general values.
        ASSERT_TRUE(defaults.setValue(QStringLiteral("frames/settings"), QString(3000, 'f')));
    }
    const QByteArray old = contentOf(path);
    ASSERT_TRUE(old.contains("[frames]"));
    // The keys are an existing key inside the group, a new key in the same group, and a new key
    // outside any group. Each one is refused under a 4096-byte room with a 5000-character value.
    for (const QString& key : {QStringLiteral("frames/settings"), QStringLiteral("frames/other"),
                               QStringLiteral("flag")}) {
        SCOPED_TRACE(key.toStdString());
        expectRefusedOnAFullDisk(4096, [&] {
            Defaults defaults(path);
            return defaults.setValue(key, QString(5000, QLatin1Char('x'))) &&
                   defaults.finishSaving();
        });
        EXPECT_EQ(contentOf(path), old);
    }
    // No temporary is left after any refused save: the folder holds only the file and its lock.
    EXPECT_EQ(
        QDir(root() + QStringLiteral("/config")).entryList(QDir::Files | QDir::Hidden),
        QStringList({QStringLiteral("defaults.ini"), QStringLiteral("defaults.ini.vellaro-lock")}));
}

TEST_F(KeptFiles, OnlyTemporariesOfWritersThatAreGoneAreRemovedAtStart) {
    const QString host = thisHost();
    ASSERT_FALSE(host.isEmpty());
    const QString gone = QString::number(goneProcess());
    const QString running = QString::number(::getpid());
    // What a person may keep beside a file, and what is not ours to judge.
    const QStringList personal = {
        QStringLiteral(".backup"),
        QStringLiteral(".before"),
        QStringLiteral(".weekly"),
        QStringLiteral(".Zz9Yy8"),
        QStringLiteral(".new-a1B2c3"),
        QStringLiteral(".lock"),
        QStringLiteral(".rejected-20260101T000000Z"),
        QStringLiteral(".vellaro-save.") + host + QLatin1Char('.') + running +
            QStringLiteral(".a1B2c3"),
        QStringLiteral(".vellaro-save.") + host + QLatin1Char('.') + gone +
            QStringLiteral(".toolong7"),
        QStringLiteral(".vellaro-save.") + host + QStringLiteral(".0.a1B2c3"),
    };
    QStringList planted;
    QStringList kept;
    for (const Store& store : stores()) {
        const QString path = pathOf(store);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        // This host's temporary, named with the pid of a writer that has ended, must be removed.
        planted << path + QStringLiteral(".vellaro-save.") + host + QLatin1Char('.') + gone +
                       QStringLiteral(".a1B2c3");
        // Another host's, or this one's before its name changed: no writer holds it.
        planted << path + QStringLiteral(".vellaro-save.other-host.") + gone +
                       QStringLiteral(".a1B2c3");
        kept << path;
        for (const QString& suffix : personal)
            kept << path + suffix;
    }
    // Every file gets the same cut-off JSON. Removal therefore cannot depend on content, only on
    // the name and on whether its writer is alive.
    for (const QString& path : planted + kept) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"ver");
    }
    // A link in our temporaries' form is not followed nor removed.
    const QString linked = pathOf(stores().front()) + QStringLiteral(".vellaro-save.") + host +
                           QLatin1Char('.') + gone + QStringLiteral(".link00");
    // The link points at the first store's own file. It must survive, and so must that file.
    ASSERT_TRUE(QFile::link(pathOf(stores().front()), linked));
    kept << linked;

    QStringList removed = LeftoverFiles::remove(foldersUnder(root()));
    // Both lists are sorted, so the comparison ignores the order in which files were found.
    removed.sort();
    planted.sort();
    EXPECT_EQ(removed, planted);
    for (const QString& path : kept)
        EXPECT_TRUE(OwnedFile::exists(path)) << path.toStdString();
    for (const QString& path : planted)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
}

// What a writer of `path` killed half-way through its save left: the names
// of the files that appeared in `folder`.
QStringList leftByAKilledWriter(const QString& path, const QString& folder) {
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    const pid_t writer = ::fork();
    if (writer == 0) {
        // _exit ends the child inside this scope, so the writer's destructor never runs. Whatever
        // write() left on disk stays, as it would after a save killed at that moment.
        OwnedFileWriter file(path, 1 << 20);
        ::_exit(file.write("[General]\nhalf") ? 0 : 1);
    }
    int status = 0;
    ::waitpid(writer, &status, 0);
    // The child exits with 0 only when write() returned true.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // Only the names that appeared during the child's save are returned.
    for (const QString& name : before)
        left.removeOne(name);
    return left;
}

TEST_F(KeptFiles, CleaningNeverListsThroughALinkAndCleansWhereALinkedFilesWriterWrote) {
    // The key folder a link to a shared folder holding files in our form.
    const QString shared = scratch() + QStringLiteral("/shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(QDir().mkpath(root() + QStringLiteral("/config")));
    ASSERT_TRUE(QFile::link(shared, root() + QStringLiteral("/config/keys")));
    // The key's writer wrote into the linked folder. Cleaning must leave that file alone, since
    // the folder is only reached through a link.
    const QStringList theirs =
        leftByAKilledWriter(shared + QStringLiteral("/clipboard-history-key"), shared);
    ASSERT_EQ(theirs.size(), 1);
    // defaults.ini a link into the person's dotfiles.
    const QString dotfiles = scratch() + QStringLiteral("/dotfiles");
    ASSERT_TRUE(QDir().mkpath(dotfiles));
    const QString real = dotfiles + QStringLiteral("/defaults.ini");
    const QString path = root() + QStringLiteral("/config/defaults.ini");
    for (const QString& file : {real, dotfiles + QStringLiteral("/defaults.ini.backup")}) {
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("[General]\nvellaroOnboardingCompleted=true\n");
    }
    ASSERT_TRUE(QFile::link(real, path));
    // Writing through the defaults.ini link leaves the temporary in the dotfiles folder, beside
    // the real file.
    const QStringList ours = leftByAKilledWriter(path, dotfiles);
    ASSERT_EQ(ours.size(), 1) << "written beside the file the link names";

    LeftoverFiles::remove(foldersUnder(root()));
    // The shared folder must hold exactly what the killed writer left there.
    EXPECT_EQ(QDir(shared).entryList(QDir::Files | QDir::Hidden), theirs);
    const Defaults defaults(path);
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("vellaroOnboardingCompleted")));
    // The temporary beside the linked file is gone, while the person's backup beside it stays.
    EXPECT_EQ(QDir(dotfiles).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("defaults.ini"), QStringLiteral("defaults.ini.backup")}));
    EXPECT_EQ(kindOf(path), QStringLiteral("link to ") + real);
}

TEST_F(KeptFiles, ACopyStartingBesideOneThatSavesTakesNothingFromIt) {
    // One copy saves every file in a loop while others start beside it.
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t saver = ::fork();
    if (saver == 0) {
        ::close(answer[0]);
        int failed = 0;
        // Only stores that replace their file are saved, 40 rounds of each. Each save that fails
        // is counted.
        for (int round = 0; round < 40; ++round) {
            for (const Store& store : stores()) {
                if (store.replaces && !store.save(root(), QStringLiteral("round%1").arg(round)))
                    ++failed;
            }
        }
        // The parent's read checks that the whole count arrived.
        [[maybe_unused]] const ssize_t sent = ::write(answer[1], &failed, sizeof failed);
        ::_exit(0);
    }
    ::close(answer[1]);
    int starts = 0;
    // WNOHANG returns 0 while the saver runs, so every cleaning pass below happens beside a live
    // saver. The call that reaps the child ends the loop.
    for (int status = 0; ::waitpid(saver, &status, WNOHANG) == 0; ++starts)
        LeftoverFiles::remove(foldersUnder(root()));
    // -1 remains when nothing was read, and the equality check below catches that.
    int failed = -1;
    EXPECT_EQ(::read(answer[0], &failed, sizeof failed), ssize_t(sizeof failed));
    ::close(answer[0]);
    EXPECT_EQ(failed, 0) << "with " << starts << " starts beside it";
    // At least one cleaning must have run while the saver was still alive, or the test proves
    // nothing.
    EXPECT_GT(starts, 0);
}

TEST_F(KeptFiles, TheSealedHistoryRoundTripsAtItsLimitAndIsNeverWrittenPastIt) {
    const QString path = root() + QStringLiteral("/clipboard.sealed");
    StoredEntry entry;
    entry.text = QStringLiteral("at the limit");
    // Nonce, sealed list, tag.
    const qint64 size = 12 + StoredEntry::encodeList({entry}).size() + 16;
    {
        // The fourth argument sets the size limit for this file.
        SealedHistoryFile file(path, historyKey(), QString(), size);
        ASSERT_EQ(file.write({entry}), SealedHistoryFile::WriteStatus::written);
        const auto loaded = SealedHistoryFile(path, historyKey(), QString(), size).load();
        ASSERT_EQ(loaded.status, SealedHistoryFile::LoadStatus::loaded);
        EXPECT_EQ(loaded.records.at(0).text, entry.text);
    }
    const QByteArray old = contentOf(path);
    SealedHistoryFile smaller(path, historyKey(), QString(), size - 1);
    // A limit one byte short must refuse the write and keep the old bytes. No temporary may be
    // left beside the file.
    EXPECT_EQ(smaller.write({entry}), SealedHistoryFile::WriteStatus::failed);
    EXPECT_EQ(contentOf(path), old);
    EXPECT_EQ(QDir(root()).entryList(QDir::Files),
              QStringList({QStringLiteral("clipboard.sealed"),
                           QStringLiteral("clipboard.sealed.vellaro-lock")}));
}

TEST_F(KeptFiles, WorkspacesAreWrittenCompactAndNeverPastTheirLimit) {
    const QString folder = root() + QStringLiteral("/data");
    WorkspacesStore store(folder);
    WorkspacesConfiguration configuration;
    configuration.workspaces.push_back({QUuid::createUuid(),
                                        QStringLiteral("desk"),
                                        QDateTime(QDate(2026, 12, 11), QTime(6, 0), Qt::UTC),
                                        QString(),
                                        {}});
    store.save(configuration);
    // The file is read only after settled() reports true for the store.
    ASSERT_TRUE(KeptSaverTestAccess::settled(store));
    const QByteArray saved = contentOf(store.filePath());
    EXPECT_FALSE(saved.contains('\n')) << saved.constData();
    EXPECT_EQ(WorkspacesStore(folder).load(), configuration);

    const AllLogs logs;
    WorkspacesConfiguration huge = configuration;
    // The name alone is as long as the limit, so the encoded configuration must exceed it.
    huge.workspaces.front().name = QString(int(JsonFile::maximumSize), QLatin1Char('w'));
    store.save(huge);
    ASSERT_TRUE(KeptSaverTestAccess::settled(store));
    // The refused save keeps the earlier compact file byte for byte and logs that the content was
    // "larger than" the limit.
    EXPECT_EQ(contentOf(store.filePath()), saved);
    EXPECT_TRUE(AllLogs::text().contains(QStringLiteral("larger than")))
        << AllLogs::text().toStdString();
}

// Nothing at the capture's path is waited on; only a regular file is
// replaced by a capture, and nothing else is touched.
TEST_F(KeptFiles, TheHarnessReadsAndWritesItsCaptureWithoutWaitingOnAPipe) {
    for (const test::BadPath& bad : badPaths()) {
        SCOPED_TRACE(bad.name);
        QDir(root()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root()));
        const QString path = root() + QStringLiteral("/capture.json");
        ASSERT_TRUE(bad.plant(path, scratch(), SpikeCaptureFile::maxBytes));
        QString error;
        // Reading fails with an error for every kind of bad path.
        EXPECT_FALSE(SpikeCaptureFile::read(path, &error));
        EXPECT_FALSE(error.isEmpty());

        const QString found = kindOf(path);
        error.clear();
        const bool written = SpikeCaptureFile::write(path, SpikeCapture{}, &error);
        // Anything other than a regular file must refuse the write, explain why, and stay as
        // planted.
        if (!found.startsWith(QStringLiteral("file"))) {
            EXPECT_FALSE(written);
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(kindOf(path), found);
        }
    }
}

TEST_F(KeptFiles, AKeyFolderThatIsALinkIsRefusedAndWhatItNamesUntouched) {
    const QString shared = scratch() + QStringLiteral("/shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    // The folder gets owner and other permissions that are recorded below. Any change made to them
    // through the link would then show.
    ASSERT_TRUE(QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
    const QFileDevice::Permissions before = QFileInfo(shared).permissions();
    ASSERT_TRUE(QDir().mkpath(root() + QStringLiteral("/config")));
    const QString keys = root() + QStringLiteral("/config/keys");
    ASSERT_TRUE(QFile::link(shared, keys));

    const AllLogs logs;
    FileSecretStore store(keys, QStringLiteral("clipboard-history-key"));
    // Both adding and looking up report the key as unavailable when its folder is a link.
    EXPECT_EQ(store.add(QByteArray(32, 'k')).status, SecretStore::Status::unavailable);
    EXPECT_EQ(store.lookup().status, SecretStore::Status::unavailable);
    EXPECT_EQ(QFileInfo(shared).permissions(), before);
    // Nothing is created in the linked folder, its permissions are unchanged, and the link still
    // points to it.
    EXPECT_TRUE(QDir(shared).isEmpty());
    EXPECT_EQ(kindOf(keys), QStringLiteral("link to ") + shared);
    EXPECT_TRUE(AllLogs::text().contains(QStringLiteral("it is a link")))
        << AllLogs::text().toStdString();
}

TEST_F(KeptFiles, AnUpdateRemovesALinkAmongTheVersionsAsALink) {
    const QString install = root() + QStringLiteral("/install");
    const QString outside = root() + QStringLiteral("/outside/keep");
    for (const QString& file : {install + QStringLiteral("/versions/100/bin/vellaro"),
                                install + QStringLiteral("/versions/101/bin/vellaro"),
                                install + QStringLiteral("/versions/99/bin/vellaro"),
                                outside + QStringLiteral("/notes.txt")}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("kept");
    }
    // The relative target resolves from install/versions up to root/outside/keep. The versions
    // folder thus holds a link into something that must stay.
    ASSERT_TRUE(QFile::link(QStringLiteral("../../outside/keep"),
                            install + QStringLiteral("/versions/dev")));
    ASSERT_TRUE(QFile::link(QStringLiteral("versions/100"), install + QStringLiteral("/current")));
    // The install runs from folder "100", which "current" names.
    InstallLocation location;
    location.kind = InstallLocation::Kind::versionFolder;
    location.root = install;
    location.runningFolder = QStringLiteral("100");

    // An empty string means the install succeeded.
    EXPECT_EQ(UpdateInstaller::install(location, install + QStringLiteral("/versions/101"),
                                       QStringLiteral("101")),
              QString());
    EXPECT_EQ(contentOf(outside + QStringLiteral("/notes.txt")), "kept");
    // Folder 99 and the "dev" link are gone, while notes.txt behind that link is untouched. The
    // running folder and the new one stay.
    EXPECT_EQ(QDir(install + QStringLiteral("/versions"))
                  .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("100"), QStringLiteral("101")}));
    EXPECT_EQ(QFile::symLinkTarget(install + QStringLiteral("/current")),
              install + QStringLiteral("/versions/101"));
}

TEST_F(KeptFiles, TurningTheLoginItemOffRemovesOnlyOurOwnEntry) {
    // The autostart row is found by its name.
    const Store& entry = *std::find_if(stores().begin(), stores().end(), [](const Store& store) {
        return QLatin1String(store.name) == QLatin1String("the autostart entry");
    });
    for (const test::BadPath& bad : badPaths()) {
        SCOPED_TRACE(bad.name);
        QDir(root()).removeRecursively();
        const QString path = pathOf(entry);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(bad.plant(path, scratch(), 1 << 20));
        const QString found = kindOf(path);
        LoginItem item(QStringLiteral("/opt/vellaro"), {root() + QStringLiteral("/config"), {}});
        const bool off = item.unregisterItem();
        // A regular file at the entry's path is removed. Anything else stays as it was and reads
        // as not registered.
        if (found.startsWith(QStringLiteral("file"))) {
            EXPECT_TRUE(off);
            EXPECT_EQ(kindOf(path), QStringLiteral("nothing"));
        } else {
            EXPECT_EQ(kindOf(path), found);
            EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
        }
    }
    // A link to a regular file stays, and the entry it names is masked.
    QDir(root()).removeRecursively();
    const QString real = scratch() + QStringLiteral("/dotfiles-entry.desktop");
    QFile::remove(real);
    // A regular entry is created by the store's own save, then moved out and linked back.
    ASSERT_TRUE(entry.save(root(), QStringLiteral("vellaro")));
    ASSERT_TRUE(QFile::rename(pathOf(entry), real));
    ASSERT_TRUE(QFile::link(real, pathOf(entry)));
    LoginItem item(QStringLiteral("/opt/vellaro"), {root() + QStringLiteral("/config"), {}});
    ASSERT_EQ(item.status(), LoginItem::Status::enabled);
    EXPECT_TRUE(item.unregisterItem());
    // After being turned off, the link itself still stands, pointing where it did.
    EXPECT_EQ(kindOf(pathOf(entry)), QStringLiteral("link to ") + real);
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
}

// Two copies of the program sharing a home, each with a store loaded: each
// changes its own key of the same file.
struct SharedStore {
    struct Copy {
        // Each change replaces this copy's earlier value of its key. It must neither drop the
        // other copy's value nor bring back one this copy replaced.
        std::function<void(const QString& mark)> changeFirst;
        std::function<void(const QString& mark)> changeSecond;
        // Both keys as this copy holds them.
        std::function<QStringList()> seen;
        // Whether every save of this copy waits for a lock held elsewhere;
        // none for a store not saved by KeptSaver.
        std::function<bool()> waiting = {};
    };
    const char* name;
    // Builds one copy over the files under the given home, loading them as it starts.
    std::function<Copy(const QString& root)> open;
};

// Of entry names "first-<mark>" and "second-<mark>", each copy's marks; two
// of one copy, joined by a comma, mean one came back after it was removed.
QStringList marksByCopy(const QStringList& names) {
    QStringList marks;
    for (const QString& prefix : {QStringLiteral("first-"), QStringLiteral("second-")}) {
        QStringList found;
        for (const QString& name : names) {
            if (name.startsWith(prefix))
                found << name.mid(prefix.size());
        }
        marks << found.join(QLatin1Char(','));
    }
    return marks;
}

// A copy holding a list store's configuration as the section owning it does,
// saving after each change. Each copy keeps one entry of its own, replaced
// at every change: the other copy must neither lose nor bring it back.
template <class Configuration, class Store, class Entry>
SharedStore::Copy listStoreCopy(std::shared_ptr<Store> store,
                                std::vector<Entry> Configuration::*list,
                                std::function<Entry(const QString& name)> make,
                                std::function<QString(const Entry&)> nameOf) {
    // The held configuration is shared by the take-in callback and every lambda of the copy, so it
    // lives as long as the copy does.
    auto held = std::make_shared<Configuration>(store->load());
    // What other copies saved, as the section takes it in.
    store->setTakeIn([held = held.get()](const Configuration& saved) { *held = saved; });
    const auto change = [=](const QString& prefix) {
        return [=](const QString& mark) {
            // Only this copy's entries are dropped, matched by prefix. The new one is added and
            // the whole held list is saved, including the other copy's entries taken in so far.
            std::vector<Entry>& entries = (*held).*list;
            std::erase_if(entries,
                          [&](const Entry& entry) { return nameOf(entry).startsWith(prefix); });
            entries.push_back(make(prefix + mark));
            store->save(*held);
        };
    };
    return {change(QStringLiteral("first-")), change(QStringLiteral("second-")),
            [=] {
                // Marks are read from the held configuration, so they show what was taken in, not
                // what is on disk.
                EXPECT_TRUE(KeptSaverTestAccess::settled(*store));
                QStringList names;
                for (const Entry& entry : (*held).*list)
                    names << nameOf(entry);
                return marksByCopy(names);
            },
            [store] { return KeptSaverTestAccess::refusedByTheLock(*store); }};
}

const std::vector<SharedStore>& sharedStores() {
    static const std::vector<SharedStore> all = {
        {"settings.json: clipboard retention, then hidden actions",
         [](const QString& root) {
             auto hub = std::make_shared<Notifications>();
             auto store = std::make_shared<SettingsStore>(root + QStringLiteral("/data"), *hub);
             const auto shown = [](const SettingsStore& live) {
                 // Retention and the last hidden action are the two values reported, in the order
                 // first then second.
                 return QStringList{QString::number(live.settings().clipboardRetention),
                                    lastOf(live.settings().hiddenActions)};
             };
             // What the console would show: the record as the observers were last told.
             auto told = std::make_shared<QStringList>(shown(*store));
             store->addObserver([told, shown, live = store.get()] { *told = shown(*live); });
             return SharedStore::Copy{
                 [store](const QString& mark) { store->setClipboardRetention(mark); },
                 [store](const QString& mark) { store->hideAction(mark); },
                 [store, hub, told] {
                     // What another copy saved is taken in from the event loop.
                     EXPECT_TRUE(KeptSaverTestAccess::settled(*store));
                     return *told;
                 },
                 [store] { return KeptSaverTestAccess::refusedByTheLock(*store); }};
         }},
        {"settings.json: an action each copy hid",
         [](const QString& root) {
             auto hub = std::make_shared<Notifications>();
             auto store = std::make_shared<SettingsStore>(root + QStringLiteral("/data"), *hub);
             // Each copy shows its own action again before it hides the next.
             const auto change = [store](const QString& prefix) {
                 return [store, prefix](const QString& mark) {
                     // The list is copied before the loop, so unhiding inside it does not change
                     // what is being iterated.
                     const QStringList hidden = store->settings().hiddenActions;
                     for (const QString& action : hidden) {
                         if (action.startsWith(prefix))
                             store->unhideAction(action);
                     }
                     store->hideAction(prefix + mark);
                 };
             };
             return SharedStore::Copy{
                 change(QStringLiteral("first-")), change(QStringLiteral("second-")),
                 [store, hub] {
                     EXPECT_TRUE(KeptSaverTestAccess::settled(*store));
                     return marksByCopy(store->settings().hiddenActions);
                 },
                 [store] { return KeptSaverTestAccess::refusedByTheLock(*store); }};
         }},
        {"the clipboard history: what each display copied",
         [](const QString& root) {
             const QString path = root + QStringLiteral("/data/clipboard.sealed");
             auto file = std::make_shared<SealedHistoryFile>(path, historyKey(), QString());
             // This copy's history as its provider keeps it, newest first.
             auto kept = std::make_shared<std::vector<StoredEntry>>(file->load().records);
             const auto record = [file, kept](const char* display) {
                 return [file, kept, display](const QString& mark) {
                     StoredEntry entry;
                     entry.text = QLatin1String(display) + mark;
                     entry.copiedAt =
                         StoredEntry::secondsSinceReference(QDateTime::currentDateTimeUtc());
                     kept->insert(kept->begin(), entry);
                     file->write(*kept);
                 };
             };
             // No waiting function is given, so the stopped-copy test skips this row.
             return SharedStore::Copy{
                 record(":0 "), record(":1 "), [path] {
                     // The file is read fresh from disk, not from this copy's list. For each
                     // display, the newest record is found and its prefix removed: ":1 8" gives
                     // "8".
                     const auto saved =
                         SealedHistoryFile(path, historyKey(), QString()).load().records;
                     QStringList newest;
                     for (const QString display : {":0 ", ":1 "}) {
                         const auto found =
                             std::find_if(saved.begin(), saved.end(), [&](const auto& e) {
                                 return e.text->startsWith(display);
                             });
                         newest << (found == saved.end() ? QString()
                                                         : found->text->mid(display.size()));
                     }
                     return newest;
                 }};
         }},
        {"apps.json: a pin of each copy",
         [](const QString& root) {
             return listStoreCopy<AppsConfiguration>(
                 std::make_shared<AppsStore>(root + QStringLiteral("/data/apps.json"),
                                             AppsStore::Defaults()),
                 &AppsConfiguration::pinned, std::function([](const QString& id) {
                     return PinnedApp{id, id, QStringLiteral("/a")};
                 }),
                 std::function([](const PinnedApp& pin) { return pin.bundleID; }));
         }},
        {"workspaces.json: a workspace of each copy",
         [](const QString& root) {
             return listStoreCopy<WorkspacesConfiguration>(
                 std::make_shared<WorkspacesStore>(root + QStringLiteral("/data")),
                 &WorkspacesConfiguration::workspaces, std::function([](const QString& name) {
                     // Each new workspace gets a fresh id and a fixed creation time; only its name
                     // carries the mark.
                     return Workspace{QUuid::createUuid(),
                                      name,
                                      QDateTime::fromSecsSinceEpoch(0, Qt::UTC),
                                      QString(),
                                      {}};
                 }),
                 std::function([](const Workspace& workspace) { return workspace.name; }));
         }},
        {"defaults.ini: a flag of the setup assistant, then of the updater",
         [](const QString& root) {
             auto defaults =
                 std::make_shared<Defaults>(root + QStringLiteral("/config/defaults.ini"));
             const auto change = [defaults](const char* key) {
                 return [defaults, key](const QString& mark) {
                     defaults->setValue(QLatin1String(key), mark);
                 };
             };
             // Each change sets one key of the file, leaving the other copy's key as it stands.
             return SharedStore::Copy{
                 change("vellaroOnboardingBegun"), change("SUEnableAutomaticChecks"),
                 [defaults] {
                     EXPECT_TRUE(KeptSaverTestAccess::settled(*defaults));
                     return QStringList{
                         defaults->value(QStringLiteral("vellaroOnboardingBegun")).toString(),
                         defaults->value(QStringLiteral("SUEnableAutomaticChecks")).toString()};
                 },
                 [defaults] { return KeptSaverTestAccess::refusedByTheLock(*defaults); }};
         }},
    };
    return all;
}

// Runs `work` in a child process and waits for it.
void inAnotherProcess(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    // The child's work counts as done only when it exits normally with status 0.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(KeptFiles, TwoCopiesSavingOneFileKeepWhatTheOtherWrote) {
    for (const SharedStore& store : sharedStores()) {
        SCOPED_TRACE(store.name);
        // The row's index names its home: the third row uses "shared-2". Both phases share that
        // home, so the second phase starts with the marks 7 and 8 already in place.
        const QString home = scratch() + QStringLiteral("/shared-") +
                             QString::number(&store - sharedStores().data());
        // One after the other: the first copy loaded before the second saved.
        {
            const SharedStore::Copy first = store.open(home);
            first.seen(); // its saver idle: a child forked meanwhile inherits no lock held
            inAnotherProcess([&] { store.open(home).changeSecond(QStringLiteral("8")); });
            first.changeFirst(QStringLiteral("7"));
            // The first copy saved after the other copy's save, yet its own view must now hold
            // both changes.
            EXPECT_EQ(first.seen(), QStringList({"7", "8"})) << "the other copy's change is seen";
            EXPECT_EQ(store.open(home).seen(), QStringList({"7", "8"}));
        }
        // At once, round after round.
        constexpr int rounds = 30;
        const pid_t second = ::fork();
        if (second == 0) {
            {
                // A forked child runs no event loop of its own: its quit saves.
                const SharedStore::Copy copy = store.open(home);
                // The child quits when this block ends, which saves what it still holds before
                // _exit.
                for (int round = 1; round <= rounds; ++round)
                    copy.changeSecond(QString::number(round));
            }
            ::_exit(0);
        }
        const SharedStore::Copy copy = store.open(home);
        for (int round = 1; round <= rounds; ++round)
            copy.changeFirst(QString::number(round));
        // The result is not checked here; the call only lets this copy's saves settle before the
        // child is awaited.
        copy.seen();
        int status = 0;
        ASSERT_EQ(::waitpid(second, &status, 0), second);
        // Only each copy's last mark may remain. A mark joined by a comma would be an entry that
        // came back after being replaced.
        EXPECT_EQ(store.open(home).seen(),
                  QStringList({QString::number(rounds), QString::number(rounds)}));
    }
}

// The file a row's copies save, from the row's name (under the home).
QString savedFile(const SharedStore& store) {
    // The file is taken from the row name up to the colon. For example, "apps.json: a pin of each
    // copy" gives "/data/apps.json", and "defaults.ini: ..." gives "/config/defaults.ini".
    const QString file = QString::fromLatin1(store.name).section(QLatin1Char(':'), 0, 0);
    return (file.endsWith(QLatin1String(".json")) ? QStringLiteral("/data/")
                                                  : QStringLiteral("/config/")) +
           file;
}

QStringList pendingBeside(const QString& path) {
    const QFileInfo info(path);
    // Lists what copies that could not take the lock left for later, named after the file with
    // ".vellaro-pending-".
    return info.absoluteDir().entryList({info.fileName() + QStringLiteral(".vellaro-pending-*")},
                                        QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Three copies: one stopped inside a save (it holds the file's save lock,
// and its pace is the test's), while the two others change their keys and
// quit. Neither waits for the lock nor saves around it; what they could not
// write at quit waits beside the file, and the stopped copy, once it goes
// on, merges it: nothing is lost, and an entry one copy replaced does not
// come back.
TEST_F(KeptFiles, ACopyStoppedInsideASaveHoldsNoOtherCopyAndLosesNothing) {
    using namespace std::chrono_literals;
    for (const SharedStore& store : sharedStores()) {
        if (!store.open(scratch() + QStringLiteral("/probe")).waiting)
            continue; // saved by a store of its own
        SCOPED_TRACE(store.name);
        const QString home = scratch() + QStringLiteral("/stopped-") +
                             QString::number(&store - sharedStores().data());
        const QString path = home + savedFile(store);
        // The second copy is opened and saves its first value before anything holds the lock.
        std::optional<SharedStore::Copy> second(store.open(home));
        second->changeSecond(QStringLiteral("0"));
        second->seen(); // on disk before the other copy stops

        const pid_t stopped = ::fork();
        if (stopped == 0) {
            // The lock is taken before stopping, so it stays held for as long as the child is
            // stopped.
            std::optional<FileLock> lock = FileLock::take(path + QStringLiteral(".vellaro-lock"));
            ::raise(SIGSTOP);
            lock.reset();
            store.open(home); // its quit merges what the others left beside
            ::_exit(0);
        }
        int status = 0;
        // WUNTRACED returns as soon as the child stops, which means it is now holding the lock.
        ASSERT_EQ(::waitpid(stopped, &status, WUNTRACED), stopped);
        ASSERT_TRUE(WIFSTOPPED(status));
        const QByteArray held = contentOf(path);

        std::optional<SharedStore::Copy> first(store.open(home));
        const auto before = std::chrono::steady_clock::now();
        first->changeFirst(QStringLiteral("1"));
        for (const char* mark : {"1", "2", "3"})
            second->changeSecond(QLatin1String(mark));
        // Each change once waited up to 2 s for the lock; now none waits at all.
        EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
        // Both copies report that their saves were refused by the lock held elsewhere.
        EXPECT_TRUE(first->waiting());
        EXPECT_TRUE(second->waiting());
        EXPECT_EQ(contentOf(path), held) << "no save goes ahead without the lock";
        // Destroying each copy makes it quit. What it could not write goes into one pending file
        // beside the file, two in all, while the file itself stays unchanged.
        first.reset();
        second.reset();
        EXPECT_EQ(contentOf(path), held);
        EXPECT_EQ(pendingBeside(path).size(), 2);

        ::kill(stopped, SIGCONT);
        ASSERT_EQ(::waitpid(stopped, &status, 0), stopped);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // First's "1" and second's last value "3" must be the ones present. Second's earlier
        // values 0, 1 and 2 must not return, and no pending file may remain.
        EXPECT_EQ(store.open(home).seen(), QStringList({"1", "3"}));
        EXPECT_TRUE(pendingBeside(path).isEmpty()) << pendingBeside(path).join(' ').toStdString();
    }
}

} // namespace
} // namespace vellaro
