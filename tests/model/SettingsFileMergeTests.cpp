/*
 * Tests the pure JSON helpers behind saving settings.json. keepsEverything decides whether a
 * written object loses or alters any value the original held. unknownSettingsKeys and
 * withUnknownKeys carry keys the record does not own across a save. mergedSettingsValue settles a
 * key that both this copy and the file on disk changed since they last agreed. Each test runs a
 * table of cases through one helper.
 */
#include "model/SettingsFileMerge.h"

#include "JsonObjectText.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace vellaro;

using test::jsonObject;

// Per the table, a key holding null counts as absent, so dropping it or giving it a value keeps
// everything. Objects are compared key by key at every depth, and extra keys are allowed anywhere,
// even in objects inside arrays. Arrays must match element for element in length and order.
TEST(SettingsFileMerge, AWriteKeepsEverythingOnlyWhenNoValueIsLostOrChanged) {
    struct Case {
        const char* name;
        const char* original;
        const char* written;
        bool kept;
    };
    const Case cases[] = {
        {"the same", R"({"a": 1, "b": [1, {"c": "x"}]})", R"({"a": 1, "b": [1, {"c": "x"}]})",
         true},
        {"a key added", R"({"a": 1})", R"({"a": 1, "b": 2})", true},
        {"a null key dropped", R"({"a": 1, "b": null})", R"({"a": 1})", true},
        {"a null key given a value", R"({"b": null})", R"({"b": 2})", true},
        {"a key dropped", R"({"a": 1, "b": 2})", R"({"a": 1})", false},
        {"a value changed", R"({"a": 1})", R"({"a": 2})", false},
        {"a value's type changed", R"({"a": "1"})", R"({"a": 1})", false},
        {"a value nulled", R"({"a": 1})", R"({"a": null})", false},
        {"a key dropped inside an object", R"({"o": {"a": 1, "b": 2}})", R"({"o": {"a": 1}})",
         false},
        {"a null dropped inside an object", R"({"o": {"a": 1, "b": null}})", R"({"o": {"a": 1}})",
         true},
        {"a key added inside an object", R"({"o": {"a": 1}})", R"({"o": {"a": 1, "b": 2}})", true},
        {"an object became an array", R"({"o": {}})", R"({"o": []})", false},
        {"an array shortened", R"({"l": [1, 2]})", R"({"l": [1]})", false},
        {"an array lengthened", R"({"l": [1]})", R"({"l": [1, 2]})", false},
        {"an array reordered", R"({"l": [1, 2]})", R"({"l": [2, 1]})", false},
        {"a null element must stay", R"({"l": [null]})", R"({"l": [0]})", false},
        {"a key dropped in an array's object", R"({"l": [{"id": "A", "tint": "red"}]})",
         R"({"l": [{"id": "A"}]})", false},
        {"a key added in an array's object", R"({"l": [{"id": "A"}]})",
         R"({"l": [{"id": "A", "name": "B"}]})", true},
        {"an empty original", "{}", R"({"a": 1})", true},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case name to any failure inside this iteration, so a failing row
        // can be found in the table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keepsEverything(jsonObject(c.original), jsonObject(c.written)), c.kept);
    }
}

TEST(SettingsFileMerge, UnknownKeysAreKeptUnderTheRecordsOwn) {
    const QJsonObject file =
        jsonObject(R"({"theme": "eclipse", "Theme": "x", "laterFeature": [1], "version": 3})");
    // "theme" and "version" belong to the record and are left out. "Theme" differs only in case
    // and still counts as unknown, so the match is case-sensitive.
    const QJsonObject unknown = unknownSettingsKeys(file);
    EXPECT_EQ(unknown, jsonObject(R"({"Theme": "x", "laterFeature": [1]})"));
    // A file holding only record keys gives an empty object, not a null one.
    EXPECT_TRUE(unknownSettingsKeys(jsonObject(R"({"theme": "eclipse"})")).isEmpty());

    // The record's keys win over a kept key of the same name.
    EXPECT_EQ(withUnknownKeys(jsonObject(R"({"theme": "pearl", "version": 3})"),
                              jsonObject(R"({"laterFeature": [1], "theme": "x"})")),
              jsonObject(R"({"laterFeature": [1], "theme": "pearl", "version": 3})"));
}

// A key both copies changed: lists of strings or of objects with ids keep the
// other copy's additions, removals and changes; any other value is this copy's.
TEST(SettingsFileMerge, AKeyedListKeepsWhatTheOtherCopyAddedOrRemoved) {
    struct Case {
        const char* name;
        const char* key;
        const char* lastSynced; // the key's value as {"v": ...}; {} when it was missing
        const char* ours;
        const char* onDisk;
        const char* written;
    };
    const Case cases[] = {
        {"each hid one", "hiddenActions", R"({"v": ["a"]})", R"({"v": ["a", "b"]})",
         R"({"v": ["a", "c"]})", R"({"v": ["a", "b", "c"]})"},
        {"the other showed one again", "clipboardExcluded", R"({"v": ["a", "b"]})",
         R"({"v": ["a", "b", "c"]})", R"({"v": ["b"]})", R"({"v": ["b", "c"]})"},
        {"missing when last synced", "actionOrder", "{}", R"({"v": ["a"]})", R"({"v": ["b"]})",
         R"({"v": ["b", "a"]})"},
        {"a number: this copy's", "actionOrder", R"({"v": 1})", R"({"v": 2})", R"({"v": 3})",
         R"({"v": 2})"},
        {"presets known by their id: each added one, the other renamed one", "userPresets",
         R"({"v": [{"id": "A", "name": "a"}]})",
         R"({"v": [{"id": "A", "name": "a"}, {"id": "B", "name": "b"}]})",
         R"({"v": [{"id": "A", "name": "renamed"}, {"id": "C", "name": "c"}]})",
         R"({"v": [{"id": "A", "name": "renamed"}, {"id": "B", "name": "b"}, {"id": "C", "name": "c"}]})"},
        {"a list of objects without ids: this copy's", "userPresets", R"({"v": [{"n": 1}]})",
         R"({"v": []})", R"({"v": [{"n": 1}, {"n": 2}]})", R"({"v": []})"},
        {"a string among numbers: this copy's", "hiddenActions", R"({"v": []})", R"({"v": ["a"]})",
         R"({"v": [1]})", R"({"v": ["a"]})"},
        {"the custom sections: one arrangement, this copy's", "customSections",
         R"({"v": ["apps"]})", R"({"v": ["apps", "files"]})", R"({"v": ["apps", "sound"]})",
         R"({"v": ["apps", "files"]})"},
    };
    // Wrapping each value under "v" lets "{}" stand for a missing value: value() then returns an
    // undefined QJsonValue, which is what the helper receives for the "missing when last synced"
    // row.
    const QString key = QStringLiteral("v");
    for (const Case& c : cases) {
        // The key name picks the rule. In "the other showed one again", synced [a, b] and disk [b]
        // show that the other copy dropped "a", so ours [a, b, c] becomes [b, c]. customSections
        // is a list of strings yet keeps this copy's list whole.
        const QJsonValue written =
            mergedSettingsValue(QLatin1String(c.key), jsonObject(c.lastSynced).value(key),
                                jsonObject(c.ours).value(key), jsonObject(c.onDisk).value(key));
        EXPECT_EQ(written, jsonObject(c.written).value(key)) << c.name;
    }
}
