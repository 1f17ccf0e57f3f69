/*
 * Checks the store that reads and writes workspaces.json. Saving the reference configuration must
 * produce the golden file's compact bytes and read back as an equal value. A missing, damaged,
 * unreadable or newer-versioned file loads as an empty configuration and logs once, and it is left
 * untouched until the first save moves it aside, exactly once. The `save` helper waits for the
 * write to settle before the file is inspected. The golden file is found through
 * VELLARO_SOURCE_DIR.
 */
#include "features/workspaces/WorkspacesStore.h"

#include "model/LogCapture.h"
#include "platform/keptfiles/KeptSaverTestAccess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::LogCapture;

// The log category the store writes its messages to.
constexpr char persistence[] = "vellaro.persistence";

// Returns an empty array for a missing or unreadable file, the same result as for an empty one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Saves, and waits until the save is done.
void save(WorkspacesStore& store, const WorkspacesConfiguration& configuration) {
    store.save(configuration);
    // EXPECT, so a save that does not settle is reported while the test goes on to inspect the
    // file.
    EXPECT_TRUE(KeptSaverTestAccess::settled(store));
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Inside a void helper, ASSERT returns only from this helper, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray golden() {
    // Empty when the variable is unset, a case SetUp rejects before any test runs.
    return readAll(qEnvironmentVariable("VELLARO_SOURCE_DIR") +
                   QStringLiteral("/tests/features/workspaces/golden/workspaces.json"));
}

// The store writes the golden file compact: the file grows with every window.
QByteArray goldenAsWritten() {
    // Round-trips the golden file through QJsonDocument, so it can be compared byte for byte with
    // what the store writes.
    return QJsonDocument::fromJson(golden()).toJson(QJsonDocument::Compact);
}

// The golden file's content.
WorkspacesConfiguration twoWorkspaces() {
    // The first workspace covers three kinds of app record: one with two windows and a document
    // URL, one with arguments, a raw command line and a working directory, and one with no app
    // path. Its frames include a fractional width and a negative x.
    Workspace writing;
    writing.id = QUuid::fromString(QStringLiteral("6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F"));
    writing.name = QStringLiteral("Writing");
    writing.createdAt = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC);
    writing.displaySignature = QStringLiteral("1920x1080@0,0|1280x1024@1920,56");
    writing.apps = {
        {QStringLiteral("org.gnome.TextEditor"),
         QStringLiteral("/usr/share/applications/org.gnome.TextEditor.desktop"),
         {{QStringLiteral("notes.txt — Text Editor"), QRectF(120, 80, 900.5, 700), false,
           QUrl(QStringLiteral("file:///home/ada/notes%20today.txt"))},
          {QStringLiteral("Draft"), QRectF(-40, 10, 640, 480), true, std::nullopt}}},
        {QStringLiteral("xterm"),
         QStringLiteral("/usr/bin/xterm"),
         {{QStringLiteral("Notes"), QRectF(0, 0, 484, 316), false, std::nullopt}},
         QStringList{QStringLiteral("-T"), QStringLiteral("Notes"),
                     QStringLiteral(u"caf\ufffd.txt")},
         // A Latin-1 file name on a UTF-8 system comes back byte for byte.
         QList<QByteArray>{"xterm", "-T", "Notes", "caf\xe9.txt"},
         QByteArray("/home/ada/caf\xe9")},
        {QStringLiteral("xeyes"),
         std::nullopt,
         {{QStringLiteral("xeyes"), QRectF(10, 20, 150, 100), false, std::nullopt}}},
    };
    // The second workspace has no apps. Its name keeps the spaces around it, which the store does
    // not trim.
    Workspace empty;
    empty.id = QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-000000000000"));
    empty.name = QStringLiteral("  Empty ");
    empty.createdAt = QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59), Qt::UTC);
    return {1, {writing, empty}};
}

class WorkspacesStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the golden file, every comparison below would compare against empty bytes.
        ASSERT_FALSE(golden().isEmpty()) << "VELLARO_SOURCE_DIR must name the source tree";
    }

    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("Vellaro/workspaces.json")); }
    // Constructing a store creates its folder, as the first test checks.
    WorkspacesStore store() const {
        return WorkspacesStore(folder.filePath(QStringLiteral("Vellaro")));
    }
    // Only plain files count here. The unreadable-file test lists directories instead.
    QStringList asideFiles() const {
        return QDir(folder.filePath(QStringLiteral("Vellaro")))
            .entryList({QStringLiteral("workspaces.json.rejected-*")}, QDir::Files);
    }
};

TEST_F(WorkspacesStoreTest, WritesTheGoldenFileAndReadsItBack) {
    // Saving what was just loaded must reproduce the same bytes, so the output is deterministic.
    WorkspacesStore s = store();
    EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("Vellaro"))).exists());
    save(s, twoWorkspaces());
    const QByteArray first = readAll(path());
    EXPECT_EQ(first, goldenAsWritten());
    EXPECT_EQ(s.load(), twoWorkspaces());
    save(s, s.load());
    EXPECT_EQ(readAll(path()), first) << "the same configuration gives the same bytes";
}

TEST_F(WorkspacesStoreTest, CountsWindows) {
    const WorkspacesConfiguration configuration = twoWorkspaces();
    // The window count sums the windows over all apps: 2 + 1 + 1 = 4 for the first workspace, and
    // 2 + 0 + 3 = 5 for the ad hoc one.
    EXPECT_EQ(configuration.workspaces[0].windowCount(), 4);
    EXPECT_EQ(configuration.workspaces[1].windowCount(), 0);
    Workspace workspace;
    workspace.apps = {{"a", {}, {{}, {}}}, {"b", {}, {}}, {"c", {}, {{}, {}, {}}}};
    EXPECT_EQ(workspace.windowCount(), 5);
}

TEST_F(WorkspacesStoreTest, NoFileLoadsEmptyAndWritesNothing) {
    LogCapture log(persistence);
    WorkspacesStore s = store();
    // The default configuration has version 1 and no workspaces. Loading with no file neither
    // creates one nor logs anything.
    EXPECT_EQ(s.load(), WorkspacesConfiguration{});
    EXPECT_EQ(s.load().version, 1);
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(log.lines().isEmpty());
}

// Sets (or with no value removes) the element at a "/"-separated path.
QJsonValue edited(const QJsonValue& node, QStringList path,
                  const std::optional<QJsonValue>& value) {
    // Works on copies at each level and returns the rebuilt node. An array step reads its index
    // with toInt, and removing an element shifts the later ones down. Any node that is not an
    // array is treated as an object.
    const QString head = path.takeFirst();
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        const int index = head.toInt();
        if (!path.isEmpty())
            array[index] = edited(array[index], path, value);
        else if (value)
            array[index] = *value;
        else
            array.removeAt(index);
        return array;
    }
    QJsonObject object = node.toObject();
    if (!path.isEmpty())
        object[head] = edited(object[head], path, value);
    else if (value)
        object[head] = *value;
    else
        object.remove(head);
    return object;
}

struct Damage {
    QString path;
    std::optional<QJsonValue> value; // none: the key is removed
};

// Each damage must make the whole file load as empty, with one decode log line and no write. The
// first save then moves the file aside unchanged and writes the golden bytes. A second save moves
// nothing more.
TEST_F(WorkspacesStoreTest, RejectsTheWholeFileAndMovesItAsideBeforeTheFirstSave) {
    const QJsonObject good = QJsonDocument::fromJson(golden()).object();
    ASSERT_FALSE(good.isEmpty());
    const QString workspace = QStringLiteral("workspaces/0/");
    const QString app = workspace + QStringLiteral("apps/0/");
    const QString window = app + QStringLiteral("windows/0/");
    std::vector<Damage> damages;
    // Keys whose removal must be rejected. Optional keys such as appPath or documentURL are not in
    // this list.
    for (const char* key : {"version", "workspaces"})
        damages.push_back({QLatin1String(key), std::nullopt});
    for (const char* key : {"id", "name", "createdAt", "displaySignature", "apps"})
        damages.push_back({workspace + QLatin1String(key), std::nullopt});
    for (const char* key : {"bundleID", "windows"})
        damages.push_back({app + QLatin1String(key), std::nullopt});
    for (const char* key : {"title", "frame", "isMinimized"})
        damages.push_back({window + QLatin1String(key), std::nullopt});
    // Wrong values include a version that is a string or not whole, non-array collections, ids not
    // in the braceless hyphenated 36-character form, times with fractional seconds, no zone or an
    // impossible day, and URLs that are empty, relative or malformed. Command-line and
    // working-directory entries must be strings or an object with only a valid "base64".
    const std::vector<Damage> wrong = {
        {"version", "1"},
        {"version", 1.5},
        {"workspaces", QJsonObject{}},
        {"workspaces/1", "Empty"},
        {workspace + "name", 7},
        {workspace + "name", QJsonValue::Null},
        {workspace + "apps", QJsonValue::Null},
        {workspace + "displaySignature", false},
        {app + "appPath", 3},
        {app + "arguments", "-T Notes"},
        {app + "arguments", QJsonArray{"-T", 1}},
        {app + "commandLine", "xterm -T Notes"},
        {app + "commandLine", QJsonArray{"xterm", 1}},
        {app + "commandLine", QJsonArray{"xterm", QJsonObject{{"base64", "not base64!"}}}},
        {app + "commandLine", QJsonArray{"xterm", QJsonObject{{"hex", "6361"}}}},
        {app + "commandLine",
         QJsonArray{"xterm", QJsonObject{{"base64", "Y2Fm"}, {"text", "caf"}}}},
        {app + "workingDirectory", QJsonArray{"/home"}},
        {app + "workingDirectory", QJsonObject{{"base64", "not base64!"}}},
        {app + "windows/0", QJsonArray{}},
        {window + "isMinimized", "false"},
        {window + "isMinimized", 0},
        {window + "frame", QJsonArray{QJsonArray{0, 0}, QJsonArray{1}}},
        {window + "frame", QJsonArray{0, 0, 1, 1}},
        {window + "frame", QJsonArray{QJsonArray{0, "0"}, QJsonArray{1, 1}}},
        {window + "documentURL", 5},
        {workspace + "id", "6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5"},
        {workspace + "id", "{6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F}"},
        {workspace + "id", "6F1C2D3E4A5B4C6D8E9F0A1B2C3D4E5F"},
        {workspace + "id", "6G1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F"},
        {workspace + "createdAt", "2026-03-14T09:26:53.250Z"},
        {workspace + "createdAt", "2026-03-14T09:26:53"},
        {workspace + "createdAt", "2026-03-14"},
        {workspace + "createdAt", "2026-02-30T09:26:53Z"},
        {workspace + "createdAt", "14 March 2026"},
        {window + "documentURL", ""},
        {window + "documentURL", "not a url"},
        {window + "documentURL", "notes.txt"},
        {window + "documentURL", "http://exa mple.com/"},
    };
    damages.insert(damages.end(), wrong.begin(), wrong.end());

    std::vector<QByteArray> files;
    for (const Damage& damage : damages)
        files.push_back(
            QJsonDocument(edited(good, damage.path.split('/'), damage.value).toObject()).toJson());
    // Half the golden file is not valid JSON. The other raw files are a top-level array and an
    // empty file.
    const QByteArray cut = golden().left(golden().size() / 2);
    files.push_back(cut);
    files.push_back("[]");
    files.push_back("");

    for (std::size_t i = 0; i < files.size(); ++i) {
        const QString why =
            i < damages.size()
                ? damages[i].path + QStringLiteral(" = ") +
                      (damages[i].value ? QJsonDocument(QJsonArray{*damages[i].value})
                                              .toJson(QJsonDocument::Compact)
                                        : QByteArray("(missing)"))
                : QStringLiteral("raw file %1").arg(i - damages.size());
        SCOPED_TRACE(why.toStdString());
        // A fresh folder each round keeps earlier aside files out of the count.
        QDir(folder.filePath(QStringLiteral("Vellaro"))).removeRecursively();
        QDir().mkpath(folder.filePath(QStringLiteral("Vellaro")));
        writeAll(path(), files[i]);

        LogCapture log(persistence);
        // A new store each round, so every round goes through its own first load and first save.
        WorkspacesStore s = store();
        EXPECT_EQ(s.load(), WorkspacesConfiguration{});
        EXPECT_EQ(log.count(QStringLiteral("Failed to decode workspaces.json:")), 1)
            << log.lines().join('\n').toStdString();
        EXPECT_EQ(readAll(path()), files[i]) << "loading writes nothing";

        save(s, twoWorkspaces());
        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readAll(folder.filePath(QStringLiteral("Vellaro/")) + aside[0]), files[i]);
        EXPECT_EQ(readAll(path()), goldenAsWritten());
        EXPECT_EQ(log.count(QStringLiteral("Moved the rejected workspaces.json aside")), 1);
        save(s, twoWorkspaces());
        EXPECT_EQ(asideFiles().size(), 1) << "only the rejected file is moved aside";
    }
}

TEST_F(WorkspacesStoreTest, AcceptsWhatItWouldNotWriteItself) {
    QJsonObject root = QJsonDocument::fromJson(golden()).object();
    // A lower-case id, a time with an offset, a null appPath and an unknown key must all be
    // accepted.
    root =
        edited(root, {"workspaces", "0", "id"}, "6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f").toObject();
    // The +02:00 offset is subtracted, so 01:59:59 becomes 23:59:59 of the day before, in UTC.
    root = edited(root, {"workspaces", "1", "createdAt"}, "2026-01-01T01:59:59+02:00").toObject();
    root = edited(root, {"workspaces", "0", "apps", "1", "appPath"}, QJsonValue::Null).toObject();
    root = edited(root, {"workspaces", "0", "apps", "0", "windows", "0", "unknown"}, 1).toObject();
    QDir().mkpath(folder.filePath(QStringLiteral("Vellaro")));
    writeAll(path(), QJsonDocument(root).toJson());

    WorkspacesStore s = store();
    const WorkspacesConfiguration loaded = s.load();
    ASSERT_EQ(loaded.workspaces.size(), 2u);
    EXPECT_EQ(loaded.workspaces[0].id, twoWorkspaces().workspaces[0].id);
    EXPECT_EQ(loaded.workspaces[1].createdAt,
              QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59), Qt::UTC));
    EXPECT_FALSE(loaded.workspaces[0].apps[1].appPath);
    save(s, loaded);
    const QByteArray written = readAll(path());
    // On write, the id comes out upper-case and the time in UTC with a Z. An absent appPath is
    // left out rather than written as null.
    EXPECT_TRUE(written.contains("\"6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F\"")) << "upper-case UUID";
    EXPECT_TRUE(written.contains("\"2025-12-31T23:59:59Z\""));
    EXPECT_FALSE(written.contains("null"));
    EXPECT_TRUE(asideFiles().isEmpty());
}

TEST_F(WorkspacesStoreTest, KeepsOldVersionsAndIgnoresNewerOnes) {
    struct Case {
        qint64 version;
        bool loads;
    };
    // Versions up to 1, including 0 and negatives, load normally and are written back as they
    // were. Higher versions load as empty.
    for (const Case c :
         {Case{0, true}, Case{-3, true}, Case{1, true}, Case{2, false}, Case{7, false}}) {
        SCOPED_TRACE(c.version);
        QDir(folder.filePath(QStringLiteral("Vellaro"))).removeRecursively();
        QDir().mkpath(folder.filePath(QStringLiteral("Vellaro")));
        const QByteArray file =
            QJsonDocument(edited(QJsonDocument::fromJson(golden()).object(), {"version"}, c.version)
                              .toObject())
                .toJson();
        writeAll(path(), file);

        LogCapture log(persistence);
        WorkspacesStore s = store();
        WorkspacesConfiguration loaded = s.load();
        if (c.loads) {
            EXPECT_EQ(loaded.version, c.version);
            EXPECT_EQ(loaded.workspaces, twoWorkspaces().workspaces);
            EXPECT_TRUE(log.lines().isEmpty());
            // Drops the empty workspace, so this save writes different content while the version
            // must stay.
            loaded.workspaces.pop_back();
            save(s, loaded);
            EXPECT_EQ(
                QJsonDocument::fromJson(readAll(path())).object().value("version").toInteger(),
                c.version)
                << "the version is written back as it was";
            EXPECT_TRUE(asideFiles().isEmpty());
        } else {
            EXPECT_EQ(loaded, WorkspacesConfiguration{});
            EXPECT_EQ(log.count(QStringLiteral("workspaces.json version %1 is newer than "
                                               "supported; using empty")
                                    .arg(c.version)),
                      1);
            // Even saving the empty result first moves the newer file aside, so what the other
            // version wrote is kept.
            save(s, loaded);
            ASSERT_EQ(asideFiles().size(), 1);
            EXPECT_EQ(readAll(folder.filePath(QStringLiteral("Vellaro/")) + asideFiles()[0]), file);
        }
    }
}

// Something that is there but cannot be read is the user's too: kept aside.
TEST_F(WorkspacesStoreTest, KeepsAnUnreadableFileAside) {
    // A directory sits where the file should be. Loading logs that it cannot be read, and the
    // first save moves the whole directory aside with its contents before writing the file.
    QDir().mkpath(path());
    writeAll(path() + QStringLiteral("/inside"), "kept");
    LogCapture log(persistence);
    WorkspacesStore s = store();
    EXPECT_EQ(s.load(), WorkspacesConfiguration{});
    EXPECT_EQ(log.count(QStringLiteral("workspaces.json cannot be read")), 1);
    save(s, twoWorkspaces());
    const QStringList aside = QDir(folder.filePath(QStringLiteral("Vellaro")))
                                  .entryList({QStringLiteral("workspaces.json.rejected-*")},
                                             QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(
        readAll(folder.filePath(QStringLiteral("Vellaro/")) + aside[0] + QStringLiteral("/inside")),
        "kept");
    EXPECT_EQ(readAll(path()), goldenAsWritten());
}

TEST_F(WorkspacesStoreTest, LogsAFailedSave) {
    // A plain file where the folder should be: nothing can be written.
    writeAll(folder.filePath(QStringLiteral("blocked")), "x");
    WorkspacesStore s(folder.filePath(QStringLiteral("blocked/Vellaro")));
    LogCapture log(persistence);
    EXPECT_EQ(s.load(), WorkspacesConfiguration{});
    save(s, twoWorkspaces());
    EXPECT_EQ(log.count(QStringLiteral("Failed to save workspaces.json:")), 1);

    // A store with an empty folder path also fails its save and logs it once.
    WorkspacesStore nowhere{QString()};
    save(nowhere, twoWorkspaces());
    EXPECT_EQ(log.count(QStringLiteral("Failed to save workspaces.json:")), 2);
}

} // namespace
} // namespace vellaro
