/*
 * Tests SettingsStore against a real folder inside a temporary directory: first start, migration
 * of older files, setting aside unusable files, merging with newer ones, every mutator, and the
 * order of observers and hub notifications. Saves complete asynchronously, so each fixture helper
 * that reads the disk first calls settle() to wait until every live store's hand-off is written
 * and taken in. reloaded() then builds a fresh store on the same folder, so comparing its record
 * with the live one checks a full save-and-load round trip.
 */
#include "LogCapture.h"
#include "model/SettingsStore.h"
#include "platform/keptfiles/JsonFile.h"
#include "platform/keptfiles/KeptSaverTestAccess.h"
#include "platform/keptfiles/TemporaryName.h"
#include "platform/session/Notifications.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

using namespace vellaro;
using K = SectionKind;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    // The "Vellaro" subfolder is not made by the fixture. Tests can therefore remove it between
    // cases, or put a plain file at its path to block saving.
    QString folder() const { return temp_.filePath(QStringLiteral("Vellaro")); }
    QString settingsPath() const { return folder() + QStringLiteral("/settings.json"); }

    // The ASSERT here only returns from this helper, not from the calling test.
    void writeFile(const QByteArray& content) {
        QDir().mkpath(folder());
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // What the stores made here handed over is written and taken in.
    void settle() {
        // Stores that a test already dropped have expired and are skipped, so the fixture never
        // keeps a store alive.
        for (const auto& weak : stores_) {
            if (const auto store = weak.lock())
                EXPECT_TRUE(KeptSaverTestAccess::settled(*store));
        }
    }
    // A missing or unreadable file reads as an empty array, which the tests compare against.
    QByteArray fileContent(const QString& path) {
        settle();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QJsonObject fileObject() {
        return QJsonDocument::fromJson(fileContent(settingsPath())).object();
    }
    QStringList rejectedFiles() {
        settle();
        // Files the store set aside are found by the "settings.json.rejected-" prefix plus any
        // suffix.
        return QDir(folder()).entryList({QStringLiteral("settings.json.rejected-*")}, QDir::Files);
    }
    std::shared_ptr<SettingsStore> makeStore() {
        // Settling first makes the new store load what earlier stores saved rather than an older
        // file.
        settle();
        auto store = std::make_shared<SettingsStore>(folder(), hub_);
        stores_.push_back(store);
        return store;
    }
    // The record a store written to this folder would start with.
    VellaroSettings reloaded() { return makeStore()->settings(); }

    QTemporaryDir temp_;
    Notifications hub_;
    // Held weakly so that only the test's own shared_ptr decides how long a store lives.
    std::vector<std::weak_ptr<SettingsStore>> stores_;
};

} // namespace

TEST_F(SettingsStoreTest, StartsWithDefaultsAndWritesNothingUntilTheFirstChange) {
    auto store = makeStore();
    EXPECT_EQ(store->settings(), VellaroSettings{});
    EXPECT_TRUE(QDir(folder()).exists()); // the folder is made at start
    EXPECT_FALSE(QFile::exists(settingsPath()));

    store->setTheme(ThemeChoice::pearl); // unchanged value still saves
    const QJsonObject written = fileObject();
    // The first save writes 24 keys, the whole record, though only the theme was set.
    EXPECT_EQ(written.size(), 24);
    // Ctrl+Alt+Space and the Forward button: Alt+Space is the window menu of
    // most desktops and the middle button pastes the primary selection.
    EXPECT_EQ(written.value(QStringLiteral("hotKeyCode")).toInt(), 49);
    EXPECT_EQ(written.value(QStringLiteral("hotKeyModifiers")).toInt(), 6144);
    EXPECT_EQ(written.value(QStringLiteral("hotKeyDisplay")).toString(),
              QStringLiteral(u"\u2303\u2325Space"));
    EXPECT_EQ(written.value(QStringLiteral("mouseTriggerButton")).toInt(), 4);
    // The defaults survive the write and a reload unchanged.
    EXPECT_EQ(reloaded(), store->settings());
}

TEST_F(SettingsStoreTest, WritesPrettyPrintedSortedJson) {
    auto store = makeStore();
    store->addPreset(QStringLiteral("Mine"), {K::apps, K::files});
    const QByteArray text = fileContent(settingsPath());
    // The top level is sorted and indented by four spaces, so "actionOrder" comes first. Inside a
    // preset, "id" precedes "name" and "name" precedes "sections".
    EXPECT_TRUE(text.startsWith("{\n    \"actionOrder\": [\n"));
    EXPECT_LT(text.indexOf("\"id\""), text.indexOf("\"name\""));
    EXPECT_LT(text.indexOf("\"name\""), text.indexOf("\"sections\""));
    EXPECT_EQ(reloaded(), store->settings());
}

TEST_F(SettingsStoreTest, AnOlderFileIsMigratedInMemoryOnly) {
    // A version 1 custom arrangement loads as the standard arrangement at version 2, and the theme
    // is carried over.
    const QByteArray v1 = R"({"version": 1, "arrangement": "custom", "theme": "eclipse",
        "customSections": ["workspaces", "windows", "apps", "files", "clipboard", "sound"]})";
    writeFile(v1);
    auto store = makeStore();
    EXPECT_EQ(store->settings().version, 2);
    EXPECT_EQ(store->settings().arrangement, DialArrangement::standard);
    EXPECT_EQ(store->settings().theme, ThemeChoice::eclipse);
    // Loading does not rewrite the file. Only the first save writes version 2, and it rejects
    // nothing.
    EXPECT_EQ(fileContent(settingsPath()), v1);

    store->setScale(MenuScale::large);
    EXPECT_EQ(fileObject().value(QStringLiteral("version")).toInt(), 2);
    EXPECT_TRUE(rejectedFiles().isEmpty());
}

TEST_F(SettingsStoreTest, AnUnusableFileIsMovedAsideBeforeTheFirstWrite) {
    // Three ways a file is unusable: an unknown theme value, JSON cut short, and a top level that
    // is an array.
    const QByteArray cases[] = {
        R"({"theme": "neon", "userPresets": [{"id": "6B4A6E1A-0001-4000-8000-00000000000A",
            "name": "Mine", "sections": ["apps", "files"]}]})",
        "{\"theme\": \"eclipse\",", // cut short
        "[1, 2, 3]",
    };
    for (const QByteArray& broken : cases) {
        SCOPED_TRACE(broken.toStdString());
        // Each case starts from an empty folder, so rejected files from an earlier case are not
        // counted again.
        QDir(folder()).removeRecursively();
        writeFile(broken);
        // The capture is made before the store, so the message logged while loading is counted.
        test::LogCapture log("vellaro.persistence");
        auto store = makeStore();
        EXPECT_EQ(store->settings(), VellaroSettings{});
        EXPECT_EQ(log.count(QStringLiteral("settings.json cannot be used")), 1);
        // Start-up leaves the rejected bytes in place. They are moved aside only by the first
        // save, which then writes a fresh file.
        EXPECT_EQ(fileContent(settingsPath()), broken); // untouched at start-up

        store->setTheme(ThemeChoice::charcoal);
        const QStringList aside = rejectedFiles();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(fileContent(QDir(folder()).filePath(aside[0])), broken);
        EXPECT_EQ(log.count(QStringLiteral("Moved the rejected settings.json aside")), 1);
        EXPECT_EQ(reloaded().theme, ThemeChoice::charcoal);

        // Later saves overwrite the new file and do not move anything aside again.
        store->setTheme(ThemeChoice::eclipse); // once is enough
        EXPECT_EQ(rejectedFiles().size(), 1);
    }
}

TEST_F(SettingsStoreTest, UnknownTopLevelKeysAreKept) {
    // "laterFeature" is a key this version does not know, inside a version 2 file.
    writeFile(R"({"version": 2, "laterFeature": {"on": true}, "theme": "eclipse"})");
    auto store = makeStore();
    store->setScale(MenuScale::small);
    const QJsonObject written = fileObject();
    EXPECT_EQ(written.value(QStringLiteral("laterFeature")).toObject().value(QStringLiteral("on")),
              QJsonValue(true));
    EXPECT_EQ(written.value(QStringLiteral("scale")).toString(), QStringLiteral("small"));
    EXPECT_TRUE(rejectedFiles().isEmpty());
}

// A file a newer version wrote, found at start or written by a newer copy
// after this one loaded: every save keeps all it holds that this copy did not
// change (its version, its keys, what it keeps inside them), nothing is set
// aside, and where this copy's change replaces something this version cannot
// show, the log says so.
TEST_F(SettingsStoreTest, ANewerFileIsMergedKeepingAllThisCopyDidNotChange) {
    // A version 3 file holding an unknown top-level key and a preset with an unknown "tint" field.
    const QByteArray newer =
        R"({"version": 3, "laterFeature": [1, 2], "theme": "charcoal",
            "userPresets": [{"id": "6B4A6E1A-0001-4000-8000-00000000000A", "name": "Mine",
                             "sections": ["apps", "files"], "tint": "red"}]})";
    const auto tintOf = [](const QJsonObject& file) {
        // QJsonValue's operator[] yields undefined for a missing preset or key, and toString()
        // turns that into an empty string.
        return file.value(QStringLiteral("userPresets"))[0][QStringLiteral("tint")].toString();
    };
    const struct {
        const char* name;
        bool newerWritesAfterLoad;
        std::function<void(SettingsStore&)> change;
        bool presetReplaced;
    } cases[] = {
        {"found at start; the scale changed", false,
         [](SettingsStore& store) { store.setScale(MenuScale::large); }, false},
        {"written by a newer copy after this one loaded", true,
         [](SettingsStore& store) { store.setScale(MenuScale::large); }, false},
        {"this copy changes the preset holding what it cannot show", false,
         [](SettingsStore& store) { store.updatePreset(QStringLiteral("Mine"), {K::sound}); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder()).removeRecursively();
        // The first case writes the newer file before the store loads. The second writes it after,
        // so the store holds defaults and its save must merge what it finds on disk.
        if (!c.newerWritesAfterLoad)
            writeFile(newer);
        auto store = makeStore();
        if (c.newerWritesAfterLoad)
            writeFile(newer);
        test::LogCapture log("vellaro.persistence");
        c.change(*store);
        const QJsonObject written = fileObject();
        EXPECT_TRUE(rejectedFiles().isEmpty());
        EXPECT_EQ(written.value(QStringLiteral("version")).toInt(), 3);
        EXPECT_EQ(written.value(QStringLiteral("laterFeature")), QJsonArray({1, 2}));
        EXPECT_EQ(written.value(QStringLiteral("theme")).toString(), QStringLiteral("charcoal"));
        // The theme read from the newer file during the save is also applied to the live record.
        EXPECT_EQ(store->settings().theme, ThemeChoice::charcoal); // taken in here too
        // Editing the preset replaces the whole preset object, so "tint" is lost and the log says
        // so once. Otherwise the preset comes back untouched.
        EXPECT_EQ(tintOf(written), c.presetReplaced ? QString() : QStringLiteral("red"));
        EXPECT_EQ(log.count(QStringLiteral("change to userPresets replaces")),
                  c.presetReplaced ? 1 : 0);
        if (c.presetReplaced) {
            EXPECT_EQ(written.value(QStringLiteral("userPresets"))[0][QStringLiteral("sections")],
                      QJsonArray({QStringLiteral("sound")}));
        } else {
            EXPECT_EQ(written.value(QStringLiteral("scale")).toString(), QStringLiteral("large"));
        }
    }
}

TEST_F(SettingsStoreTest, TheLargestIntegersItStoresLoadAgain) {
    auto store = makeStore();
    // The string holds the largest int64 value. A double cannot hold every integer this large
    // exactly, so the reload checks these integers come back unrounded.
    store->setClipboardRetention(QStringLiteral("9223372036854775807"));
    store->setMouseTriggerButton(std::numeric_limits<std::int64_t>::max() - 100);
    store->setTheme(ThemeChoice::eclipse);
    const VellaroSettings saved = store->settings();
    EXPECT_EQ(saved.clipboardRetention, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(reloaded(), saved);
    EXPECT_TRUE(rejectedFiles().isEmpty());
}

TEST_F(SettingsStoreTest, TemporariesOfAnInterruptedSaveAreRemovedAtStart) {
    writeFile(R"({"theme": "eclipse"})");
    // What a writer killed half-way left: its name holds the writer's id.
    const pid_t writer = ::fork();
    if (writer == 0)
        ::_exit(0);
    ::waitpid(writer, nullptr, 0);
    // The template names a temporary ".<pid>.XXXXXX" for this process. Swapping in the dead
    // writer's pid and a six-character suffix makes a leftover of that writer.
    const QString ours = QStringLiteral(".%1.XXXXXX").arg(::getpid());
    const QString stale = QFileInfo(QFile::decodeName(TemporaryName::templateFor(
                                        QDir(folder()).filePath(QStringLiteral("settings.json")))))
                              .fileName()
                              .replace(ours, QStringLiteral(".%1.a1B2c3").arg(writer));
    // Names a person may give copies of their own.
    const QStringList kept = {
        QStringLiteral("settings.json.rejected-20260101T000000Z"),
        QStringLiteral("settings.json.a1B2c3"), QStringLiteral("settings.json.ZZZZZZ"),
        QStringLiteral("settings.json.toolong7"), QStringLiteral("other.json.a1B2c3")};
    // Every file gets truncated JSON. Only settings.json is ever parsed.
    for (const QString& name : kept + QStringList{stale}) {
        QFile file(QDir(folder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"ver");
    }
    auto store = makeStore();
    EXPECT_EQ(store->settings().theme, ThemeChoice::eclipse);
    // Only the stale temporary is gone. The kept names lack the ".<pid>." part or have another
    // base name.
    QStringList expected = kept + QStringList{QStringLiteral("settings.json")};
    expected.sort();
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name), expected);
}

TEST_F(SettingsStoreTest, AFailedSaveKeepsTheChangeAndStillNotifies) {
    // A file where the folder should be: neither the folder nor the file can be made.
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto store = makeStore();
    int observed = 0;
    int posted = 0;
    store->addObserver([&] { ++observed; });
    hub_.observe(QString::fromLatin1(settingsDidChangeNotification), [&](QObject*) { ++posted; });
    test::LogCapture log("vellaro.persistence");

    store->setTheme(ThemeChoice::eclipse);
    EXPECT_EQ(store->settings().theme, ThemeChoice::eclipse);
    settle();
    EXPECT_EQ(log.count(QStringLiteral("Failed to save settings.json:")), 1);
    EXPECT_EQ(observed, 1);
    EXPECT_EQ(posted, 1);

    // The second change also fails to save and is logged again, yet the NaN stays in memory and
    // observers run once more.
    store->update([](VellaroSettings& s) { s.hoverDelayMS = std::nan(""); });
    settle();
    EXPECT_EQ(log.count(QStringLiteral("Failed to save settings.json:")), 2);
    EXPECT_TRUE(std::isnan(store->settings().hoverDelayMS));
    EXPECT_EQ(observed, 2);
}

// An empty folder path gives an empty filePath. Changes stay in memory, each save failure is
// logged, and no settings.json* appears in the working directory.
TEST_F(SettingsStoreTest, WithoutADataFolderNothingIsSaved) {
    test::LogCapture log("vellaro.persistence");
    SettingsStore store(QString(), hub_);
    EXPECT_TRUE(store.filePath().isEmpty());
    store.setTheme(ThemeChoice::charcoal);
    EXPECT_EQ(store.settings().theme, ThemeChoice::charcoal);
    EXPECT_EQ(log.count(QStringLiteral("Failed to save settings.json:")), 1);
    EXPECT_TRUE(QDir().entryList({QStringLiteral("settings.json*")}).isEmpty());
}

// Each row starts from a new store with no file. It applies `before` through update(), derives the
// expected record by applying `after` to a copy, and runs the mutator. The row then checks the
// record, the reloaded file, exactly one observer call and exactly one hub post whose object is
// the store.
TEST_F(SettingsStoreTest, EveryMutatorEditsSavesAndNotifies) {
    using Store = SettingsStore;
    // Builds an edit that switches to the custom arrangement with the given sections.
    const auto custom = [](std::vector<K> sections) {
        return [sections](VellaroSettings& s) {
            s.arrangement = DialArrangement::custom;
            s.customSections = sections;
        };
    };
    // The same id twice, for checking that hiding does not de-duplicate.
    const QStringList twoHidden{QStringLiteral("focus"), QStringLiteral("focus")};
    struct Case {
        const char* name;
        std::function<void(VellaroSettings&)> before; // state the mutator starts from
        std::function<void(Store&)> mutate;
        std::function<void(VellaroSettings&)> after; // applied to `before`'s record
    };
    const Case cases[] = {
        {"hot key", nullptr,
         [](Store& st) {
             st.setHotKey({40, carbonShiftKey | carbonCommandKey, "k"});
         },
         [](VellaroSettings& s) {
             s.hotKeyCode = 40;
             // 768 is the stored value the table expects for carbonShiftKey | carbonCommandKey.
             // The display shows the symbols for those flags and upper-cases the "k".
             s.hotKeyModifiers = 768;
             s.hotKeyDisplay = QStringLiteral(u"\u21E7\u2318K");
         }},
        {"mouse button without a range test", nullptr,
         [](Store& st) { st.setMouseTriggerButton(99); },
         [](VellaroSettings& s) { s.mouseTriggerButton = 99; }},
        {"remove mouse trigger", nullptr, [](Store& st) { st.removeMouseTrigger(); },
         [](VellaroSettings& s) { s.mouseTriggerButton = -1; }},
        {"material", nullptr, [](Store& st) { st.setMaterial(MaterialChoice::matte); },
         [](VellaroSettings& s) { s.material = MaterialChoice::matte; }},
        {"scale", nullptr, [](Store& st) { st.setScale(MenuScale::small); },
         [](VellaroSettings& s) { s.scale = MenuScale::small; }},
        {"custom accent", nullptr,
         [](Store& st) { st.setCustomColor(QColor(255, 0, 0), &VellaroSettings::customAccent); },
         [](VellaroSettings& s) {
             // Channels are stored as fractions of 1, so red 255 becomes 1 and alpha stays 1.
             s.customAccent = {1, 0, 0, 1};
         }},
        {"custom base from an invalid colour", nullptr,
         [](Store& st) { st.setCustomColor(QColor(), &VellaroSettings::customBase); },
         [](VellaroSettings& s) {
             // An invalid colour stores this fixed base colour instead.
             s.customBase = {0.557, 0.557, 0.576, 1};
         }},
        {"\"Hover\"", [](VellaroSettings& s) { s.submenuOpen = SubmenuOpenMode::click; },
         [](Store& st) { st.setSubmenuOpen(QStringLiteral("Hover")); },
         [](VellaroSettings& s) { s.submenuOpen = SubmenuOpenMode::hover; }},
        {"\"hover\" is click", nullptr,
         [](Store& st) { st.setSubmenuOpen(QStringLiteral("hover")); },
         [](VellaroSettings& s) { s.submenuOpen = SubmenuOpenMode::click; }},
        {"retention 50", nullptr, [](Store& st) { st.setClipboardRetention(QStringLiteral("50")); },
         [](VellaroSettings& s) { s.clipboardRetention = 50; }},
        {"retention -3", nullptr, [](Store& st) { st.setClipboardRetention(QStringLiteral("-3")); },
         [](VellaroSettings& s) { s.clipboardRetention = -3; }},
        {"retention +7", nullptr, [](Store& st) { st.setClipboardRetention(QStringLiteral("+7")); },
         [](VellaroSettings& s) { s.clipboardRetention = 7; }},
        {"retention not a number", [](VellaroSettings& s) { s.clipboardRetention = 100; },
         [](Store& st) { st.setClipboardRetention(QStringLiteral("Forever")); },
         [](VellaroSettings& s) { s.clipboardRetention = 25; }},
        {"retention empty", [](VellaroSettings& s) { s.clipboardRetention = 100; },
         [](Store& st) { st.setClipboardRetention(QString()); },
         [](VellaroSettings& s) { s.clipboardRetention = 25; }},
        {"retention with a blank", [](VellaroSettings& s) { s.clipboardRetention = 100; },
         [](Store& st) { st.setClipboardRetention(QStringLiteral(" 50")); },
         [](VellaroSettings& s) { s.clipboardRetention = 25; }},
        {"retention with a line break", [](VellaroSettings& s) { s.clipboardRetention = 100; },
         [](Store& st) { st.setClipboardRetention(QStringLiteral("50\n")); },
         [](VellaroSettings& s) { s.clipboardRetention = 25; }},
        {"retention too large", [](VellaroSettings& s) { s.clipboardRetention = 100; },
         [](Store& st) { st.setClipboardRetention(QStringLiteral("9223372036854775808")); },
         [](VellaroSettings& s) { s.clipboardRetention = 25; }},
        {"custom sections as given", nullptr, [](Store& st) { st.setCustomSections({K::sound}); },
         custom({K::sound})},
        {"add section, no duplicate check", nullptr,
         [](Store& st) {
             st.addSection(K::apps, {K::apps, K::files});
         },
         custom({K::apps, K::files, K::apps})},
        {"move first back wraps to last", custom({K::apps, K::files, K::sound}),
         [](Store& st) { st.moveSection(K::apps, -1); }, custom({K::sound, K::files, K::apps})},
        {"move last on wraps to first", custom({K::apps, K::files, K::sound}),
         [](Store& st) { st.moveSection(K::sound, +1); }, custom({K::sound, K::files, K::apps})},
        {"move in the standard arrangement seeds it first", nullptr,
         [](Store& st) { st.moveSection(K::windows, +1); },
         custom({K::workspaces, K::apps, K::windows, K::actions, K::clipboard, K::files})},
        {"move a missing section only seeds",
         [](VellaroSettings& s) { s.customSections = {K::sound}; },
         [](Store& st) { st.moveSection(K::sound, +1); }, custom(standardSections())},
        {"remove from the standard arrangement", nullptr,
         [](Store& st) { st.removeSection(K::actions); },
         custom({K::workspaces, K::windows, K::apps, K::clipboard, K::files})},
        {"remove every occurrence", custom({K::apps, K::files, K::apps}),
         [](Store& st) { st.removeSection(K::apps); }, custom({K::files})},
        {"move in a list of eight keeps to the seven shown",
         custom({K::workspaces, K::windows, K::apps, K::files, K::clipboard, K::sound, K::actions,
                 K::apps}),
         [](Store& st) { st.moveSection(K::actions, +1); },
         custom(
             {K::actions, K::windows, K::apps, K::files, K::clipboard, K::sound, K::workspaces})},
        {"remove from a custom list too short to show seeds the standard six", custom({K::sound}),
         [](Store& st) { st.removeSection(K::apps); },
         custom({K::workspaces, K::windows, K::actions, K::clipboard, K::files})},
        {"action order", nullptr,
         [](Store& st) {
             // The stored order is the first list followed by the second.
             st.setActionOrder({"focus", "dark-mode"}, {"mic-mute"});
         },
         [](VellaroSettings& s) {
             s.actionOrder = {"focus", "dark-mode", "mic-mute"};
         }},
        {"hide twice stores twice", [](VellaroSettings& s) { s.hiddenActions = {"focus"}; },
         [](Store& st) { st.hideAction(QStringLiteral("focus")); },
         [=](VellaroSettings& s) { s.hiddenActions = twoHidden; }},
        {"unhide removes every copy",
         [=](VellaroSettings& s) { s.hiddenActions = twoHidden + QStringList{"mic-mute"}; },
         [](Store& st) { st.unhideAction(QStringLiteral("focus")); },
         [](VellaroSettings& s) { s.hiddenActions = {"mic-mute"}; }},
        {"restore is unhide", [=](VellaroSettings& s) { s.hiddenActions = twoHidden; },
         [](Store& st) { st.restoreAction(QStringLiteral("focus")); },
         [](VellaroSettings& s) { s.hiddenActions.clear(); }},
        {"exclusions added once",
         [](VellaroSettings& s) { s.clipboardExcluded = {"org.gnome.Nautilus"}; },
         [](Store& st) {
             // Ids already excluded and repeats within the argument are skipped.
             st.addClipboardExclusions(
                 {"org.keepassxc.KeePassXC", "org.gnome.Nautilus", "org.keepassxc.KeePassXC"});
         },
         [](VellaroSettings& s) {
             s.clipboardExcluded = {"org.gnome.Nautilus", "org.keepassxc.KeePassXC"};
         }},
        {"exclusions: a duplicate pair already excluded adds nothing",
         [](VellaroSettings& s) { s.clipboardExcluded = {"a"}; },
         [](Store& st) {
             st.addClipboardExclusions({"a", "a"});
         },
         nullptr},
        {"remove exclusion",
         [](VellaroSettings& s) {
             // Every copy of "a" is removed.
             s.clipboardExcluded = {"a", "b", "a"};
         },
         [](Store& st) { st.removeClipboardExclusion(QStringLiteral("a")); },
         [](VellaroSettings& s) { s.clipboardExcluded = {"b"}; }},
        {"apply a preset", nullptr,
         [](Store& st) {
             st.update([](VellaroSettings& s) {
                 s.arrangement = DialArrangement::custom;
                 s.customSections = DialPreset::builtIns()[1].sections;
             });
         },
         custom({K::workspaces, K::actions, K::clipboard, K::files})},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(settingsPath());
        auto store = makeStore();
        if (c.before)
            store->update(c.before);
        VellaroSettings expected = store->settings();
        if (c.after)
            c.after(expected);
        int observed = 0;
        int posted = 0;
        store->addObserver([&] { ++observed; });
        auto token =
            hub_.observe(QString::fromLatin1(settingsDidChangeNotification), [&](QObject* object) {
                EXPECT_EQ(object, store.get());
                ++posted;
            });
        c.mutate(*store);
        // Removing the token stops this iteration's lambda, which captures locals, from firing in
        // later rows.
        Notifications::removeObserver(token);
        EXPECT_EQ(store->settings(), expected);
        EXPECT_EQ(reloaded(), expected);
        EXPECT_EQ(observed, 1);
        EXPECT_EQ(posted, 1);
    }
}

// addPreset accepts a repeated name and gives each preset its own id. updatePreset changes only
// the first preset with the name, and may store repeated sections.
TEST_F(SettingsStoreTest, PresetsAreAddedWithFreshIdsAndUpdatedByFirstName) {
    auto store = makeStore();
    store->addPreset(QStringLiteral("Twin"), {K::apps, K::files});
    store->addPreset(QStringLiteral("Twin"), {K::sound, K::files});
    store->addPreset(QStringLiteral("Empty"), {});
    const auto& presets = store->settings().userPresets;
    ASSERT_EQ(presets.size(), 3u);
    EXPECT_NE(presets[0].id, presets[1].id);

    store->updatePreset(QStringLiteral("Twin"), {K::windows, K::windows});
    EXPECT_EQ(store->settings().userPresets[0].sections, (std::vector<K>{K::windows, K::windows}));
    EXPECT_EQ(store->settings().userPresets[1].sections, (std::vector<K>{K::sound, K::files}));

    int observed = 0;
    store->addObserver([&] { ++observed; });
    const VellaroSettings before = store->settings();
    // An unknown name leaves the record unchanged but still notifies and saves.
    store->updatePreset(QStringLiteral("Nobody"), {K::apps});
    EXPECT_EQ(store->settings(), before);
    EXPECT_EQ(observed, 1);
    EXPECT_EQ(reloaded(), before); // the empty preset is read back as it was
}

// Observers run in the order they were added and before the hub post, and the file is already
// written when they run.
TEST_F(SettingsStoreTest, ObserversRunInOrderThenTheNotification) {
    auto store = makeStore();
    QStringList calls;
    store->addObserver([&] { calls << "first"; });
    store->addObserver([&] {
        calls << "second";
        // The file is replaced before the observers run.
        EXPECT_EQ(fileObject().value(QStringLiteral("theme")).toString(),
                  rawValue(store->settings().theme));
    });
    hub_.observe(QString::fromLatin1(settingsDidChangeNotification),
                 [&](QObject*) { calls << "posted"; });
    store->setTheme(ThemeChoice::eclipse);
    EXPECT_EQ(calls, (QStringList{"first", "second", "posted"}));
}

// During a round, an observer may remove itself or a later one, which then does not run. An
// observer added during a round runs only from the next round.
TEST_F(SettingsStoreTest, ObserversAddedOrRemovedDuringANotification) {
    auto store = makeStore();
    QStringList calls;
    SettingsStore::ObserverToken self = 0;
    SettingsStore::ObserverToken later = 0;
    self = store->addObserver([&] {
        calls << "self";
        store->removeObserver(self);
    });
    store->addObserver([&] {
        calls << "remover";
        store->removeObserver(later);
        store->addObserver([&] { calls << "added"; });
    });
    later = store->addObserver([&] { calls << "removed"; });

    store->setTheme(ThemeChoice::eclipse);
    EXPECT_EQ(calls, (QStringList{"self", "remover"}));
    calls.clear();
    // Second round: "self" is gone and "remover" removes "later" again. The observer it added last
    // round runs, while the one it adds now waits.
    store->setTheme(ThemeChoice::pearl);
    EXPECT_EQ(calls, (QStringList{"remover", "added"}));
}

// A change made by an observer is saved at once, so later observers in the same round read it. Its
// own round runs only after the current round and its post, and ends because the theme is already
// charcoal.
TEST_F(SettingsStoreTest, AChangeMadeByAnObserverIsNotifiedAfterTheRound) {
    auto store = makeStore();
    QStringList calls;
    store->addObserver([&] {
        calls << "changer:" + rawValue(store->settings().theme);
        if (store->settings().theme == ThemeChoice::eclipse)
            store->setTheme(ThemeChoice::charcoal);
        EXPECT_EQ(fileObject().value(QStringLiteral("theme")).toString(),
                  rawValue(store->settings().theme)); // saved at once
    });
    store->addObserver([&] { calls << "reader:" + rawValue(store->settings().theme); });
    hub_.observe(QString::fromLatin1(settingsDidChangeNotification),
                 [&](QObject*) { calls << "posted"; });

    store->setTheme(ThemeChoice::eclipse);
    EXPECT_EQ(calls, (QStringList{"changer:eclipse", "reader:charcoal", "posted",
                                  "changer:charcoal", "reader:charcoal", "posted"}));
}

// An observer that changes the settings every time would loop without end. The store caps the
// nested rounds, saves each change, and logs once per top-level change.
TEST_F(SettingsStoreTest, AnObserverThatAlwaysChangesTheSettingsIsBounded) {
    auto store = makeStore();
    int calls = 0;
    store->addObserver([&] {
        ++calls;
        store->setMouseTriggerButton(store->settings().mouseTriggerButton + 1);
    });
    // A notification observer that changes the settings is held the same way.
    hub_.observe(QString::fromLatin1(settingsDidChangeNotification),
                 [&](QObject*) { store->setScale(MenuScale::large); });
    test::LogCapture log("vellaro.persistence");

    store->setMouseTriggerButton(0);
    EXPECT_GT(calls, 1);
    EXPECT_LE(calls, 16);
    // The button starts at 0 and each call adds 1, so it ends equal to the call count.
    EXPECT_EQ(store->settings().mouseTriggerButton, calls);
    EXPECT_EQ(reloaded().mouseTriggerButton, calls); // every nested change was saved
    EXPECT_EQ(log.count(QStringLiteral("kept changing the settings")), 1);

    // The store is usable again afterwards.
    store->setMouseTriggerButton(0);
    EXPECT_EQ(log.count(QStringLiteral("kept changing the settings")), 2);
}

// An update() edit that calls a mutator on the same store keeps both changes, saves them, notifies
// once, and logs the nesting.
TEST_F(SettingsStoreTest, AnEditThatChangesTheStoreNotifiesOnce) {
    auto store = makeStore();
    int observed = 0;
    store->addObserver([&] { ++observed; });
    test::LogCapture log("vellaro.persistence");
    store->update([&](VellaroSettings& s) {
        s.theme = ThemeChoice::eclipse;
        store->setScale(MenuScale::large);
    });
    EXPECT_EQ(observed, 1);
    EXPECT_EQ(reloaded().theme, ThemeChoice::eclipse);
    EXPECT_EQ(reloaded().scale, MenuScale::large);
    EXPECT_EQ(log.count(QStringLiteral("changed the settings store itself")), 1);
}

// The arguments are references into the live record. Each mutator reads them before editing it, so
// setActionOrder with the same list twice doubles it, and unhiding the first "focus" removes every
// copy.
TEST_F(SettingsStoreTest, ArgumentsTakenFromTheLiveRecordAreReadBeforeItChanges) {
    auto store = makeStore();
    store->update([](VellaroSettings& s) {
        s.arrangement = DialArrangement::custom;
        s.customSections = {K::apps, K::files};
        s.actionOrder = {"focus", "lock"};
        s.hiddenActions = {"focus", "mic-mute", "focus"};
        s.clipboardExcluded = {"a", "b"};
    });
    const VellaroSettings& live = store->settings();
    store->addSection(K::sound, live.customSections);
    store->setActionOrder(live.actionOrder, live.actionOrder);
    store->unhideAction(live.hiddenActions.first());
    store->removeClipboardExclusion(live.clipboardExcluded.first());
    // No preset is named after the hot key display, so nothing changes.
    store->updatePreset(live.hotKeyDisplay, live.customSections); // no such preset

    EXPECT_EQ(live.customSections, (std::vector<K>{K::apps, K::files, K::sound}));
    EXPECT_EQ(live.actionOrder, (QStringList{"focus", "lock", "focus", "lock"}));
    EXPECT_EQ(live.hiddenActions, QStringList{"mic-mute"});
    EXPECT_EQ(live.clipboardExcluded, QStringList{"b"});
    EXPECT_EQ(reloaded(), live);
}
