/*
 * Tests how AppsStore reads and writes apps.json. A parameterized table of file texts checks which
 * files are used and which fall back to the defaults with a logged line, and that the first save
 * moves an unusable file aside before writing. The other tests check the exact text a save writes,
 * the silent defaults when no file exists, and that a file which cannot be moved aside stays as it
 * was. After each save the tests wait on KeptSaverTestAccess::settled before they read any file.
 */
#include "features/apps/AppsStore.h"

#include "model/LogCapture.h"
#include "platform/keptfiles/KeptSaverTestAccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

// The store's defaults factory returns this list, so a load that matches it means the file's pins
// were not used.
const std::vector<PinnedApp> defaults = {
    {"firefox-esr", "Firefox", "/usr/share/applications/firefox-esr.desktop"}};

// One row of the table: the text written as apps.json and the outcome expected from loading and
// saving it.
struct FileCase {
    const char* name;
    QByteArray text;
    bool usable;         // the file's pins are used
    const char* logLine; // expected in the log, null for none
};

class AppsStoreFileTest : public ::testing::TestWithParam<FileCase> {
protected:
    QTemporaryDir dir;
    // The file sits in its own Vellaro folder, so any kept-aside copy can be listed there with
    // nothing else around it.
    QString path() const { return dir.path() + QStringLiteral("/Vellaro/apps.json"); }
    // Each call builds a fresh store over the same path, so a second store reads back what the
    // first one saved.
    AppsStore store() const {
        return AppsStore(path(), [] { return defaults; });
    }
    void writeText(const QByteArray& text) {
        QDir().mkpath(dir.path() + QStringLiteral("/Vellaro"));
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Kept-aside copies are named apps.json.rejected-* and sit beside the file.
    QStringList asideFiles() const {
        return QDir(dir.path() + QStringLiteral("/Vellaro"))
            .entryList({QStringLiteral("apps.json.rejected-*")}, QDir::Files);
    }
};

TEST_P(AppsStoreFileTest, UsesOrKeepsAsideWhatItReads) {
    const FileCase& c = GetParam();
    writeText(c.text);
    test::LogCapture log("vellaro.persistence");
    AppsStore apps = store();
    const AppsConfiguration loaded = apps.load();

    // An unchanged size shows that load neither rewrites the file nor moves it aside.
    EXPECT_EQ(QFile(path()).size(), c.text.size()) << c.name << ": loading writes nothing";
    if (c.logLine)
        EXPECT_EQ(log.count(QString::fromUtf8(c.logLine)), 1) << c.name;
    else
        EXPECT_TRUE(log.lines().isEmpty())
            << c.name << ": " << log.lines().join("; ").toStdString();
    if (c.usable) {
        // The empty-list row passes too, because an empty list differs from the one-entry
        // defaults.
        EXPECT_NE(loaded.pinned, defaults) << c.name;
    } else {
        // Every unusable row, the newer version 2 included, loads as version 1 with the defaults.
        EXPECT_EQ(loaded, (AppsConfiguration{1, defaults})) << c.name;
    }

    // The first save keeps an unusable file aside and then writes.
    AppsConfiguration edited = loaded;
    edited.pinned.push_back({"xterm", "XTerm", "/usr/share/applications/xterm.desktop"});
    apps.save(edited);
    // The test waits for the save to finish before it lists or reads files.
    ASSERT_TRUE(KeptSaverTestAccess::settled(apps));
    const QStringList aside = asideFiles();
    if (c.usable) {
        EXPECT_TRUE(aside.isEmpty()) << c.name;
    } else {
        ASSERT_EQ(aside.size(), 1) << c.name;
        QFile kept(dir.path() + QStringLiteral("/Vellaro/") + aside.front());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.text) << c.name;
    }
    // A fresh store reads the saved edit back unchanged, whether or not the original file was
    // usable.
    EXPECT_EQ(store().load(), edited) << c.name << ": the save reads back";
    apps.save(edited);
    ASSERT_TRUE(KeptSaverTestAccess::settled(apps));
    // The second save keeps the count at 0 or 1, since only the first save moves the file aside.
    EXPECT_EQ(asideFiles().size(), aside.size()) << c.name << ": only the first save moves aside";
}

// One valid pin, used to build the table's rows.
const QByteArray pin =
    R"({"bundleID": "org.gnome.TextEditor", "name": "Text Editor", "path": "/p"})";

// Version 0 and unknown keys are accepted. A newer version, bad JSON, a missing or wrongly typed
// key, a fractional version and a non-object are rejected, each with its own log line.
INSTANTIATE_TEST_SUITE_P(
    Table, AppsStoreFileTest,
    ::testing::Values(
        FileCase{"version 1", R"({"version": 1, "pinned": [)" + pin + "]}", true, nullptr},
        FileCase{"version 0 is used as it stands", R"({"version": 0, "pinned": [)" + pin + "]}",
                 true, nullptr},
        FileCase{"an extra key", R"({"version": 1, "extra": true, "pinned": [)" + pin + "]}", true,
                 nullptr},
        FileCase{"an empty pinned list", R"({"version": 1, "pinned": []})", true, nullptr},
        FileCase{"version 2", R"({"version": 2, "pinned": [)" + pin + "]}", false,
                 "apps.json version 2 is newer than supported; using defaults"},
        FileCase{"bad JSON", R"({"version": 1, "pinned": [)", false, "Failed to decode apps.json"},
        FileCase{"a missing key", R"({"pinned": []})", false, "Failed to decode apps.json"},
        FileCase{"a missing pin key",
                 R"({"version": 1, "pinned": [{"bundleID": "a", "name": "A"}]})", false,
                 "Failed to decode apps.json"},
        FileCase{"a wrong type",
                 R"({"version": 1, "pinned": [{"bundleID": 7, "name": "A", "path": "/a"}]})", false,
                 "Failed to decode apps.json"},
        FileCase{"a fractional version", R"({"version": 1.5, "pinned": []})", false,
                 "Failed to decode apps.json"},
        FileCase{"not an object", R"([1, 2])", false, "Failed to decode apps.json"}));

// Keys come out sorted with four-space indent and a trailing newline, and version 0 is written as
// given rather than raised to 1.
TEST(AppsStoreTest, WritesSortedKeysAndKeepsTheVersion) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/apps.json");
    AppsStore store(path, [] { return defaults; });
    store.save(AppsConfiguration{0,
                                 {{"org.gnome.TextEditor", "Text Editor",
                                   "/usr/share/applications/org.gnome.TextEditor.desktop"}}});
    ASSERT_TRUE(KeptSaverTestAccess::settled(store));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(R"({
    "pinned": [
        {
            "bundleID": "org.gnome.TextEditor",
            "name": "Text Editor",
            "path": "/usr/share/applications/org.gnome.TextEditor.desktop"
        }
    ],
    "version": 0
}
)"));
}

// With no file, load returns version 1 with the defaults, logs nothing and creates no file.
TEST(AppsStoreTest, NoFileGivesTheDefaultsSilently) {
    QTemporaryDir dir;
    test::LogCapture log("vellaro.persistence");
    AppsStore store(dir.path() + QStringLiteral("/apps.json"), [] { return defaults; });
    EXPECT_EQ(store.load(), (AppsConfiguration{1, defaults}));
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/apps.json")));
}

TEST(AppsStoreTest, AFileThatCannotBeMovedAsideIsNotOverwritten) {
    QTemporaryDir dir;
    // A name so long that the kept-aside name exceeds what the file system
    // allows: the rename fails, for root too.
    const QString path = dir.path() + QLatin1Char('/') + QString(240, QLatin1Char('a'));
    // Version 9 is newer than supported, so the file counts as unusable and the first save has to
    // move it aside first.
    const QByteArray newer = R"({"version": 9, "pinned": []})";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(newer);
    }
    AppsStore store(path, [] { return defaults; });
    store.load();
    test::LogCapture log("vellaro.persistence");
    store.save(AppsConfiguration{1, defaults});
    ASSERT_TRUE(KeptSaverTestAccess::settled(store));
    // The failed rename is logged once, and the save then leaves the original bytes in place.
    EXPECT_EQ(log.count(QStringLiteral(
                  "Failed to save apps.json: the file to keep could not be moved aside")),
              1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), newer);
}

} // namespace
} // namespace vellaro
