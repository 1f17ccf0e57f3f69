/*
 * Checks that user presets are appended with freshly generated ids, and that updating rewrites
 * only the sections of the first user preset whose name matches exactly. Each case starts from a
 * default record holding only the given presets. The loop then compares names and sections
 * position by position. For expected entries with a null id it also checks that the new id is
 * non-null and differs from every earlier and built-in id. Finally it verifies that no field
 * outside userPresets changed.
 */
#include "model/PresetEdits.h"

#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

using namespace vellaro;
using K = SectionKind;

namespace {

// These fixed ids share the prefix of the built-in ids checked in DialPresets.BuiltInsAreFixed but
// end in A and B, so they never equal a built-in id.
const QUuid firstId = QUuid::fromString(QStringLiteral("6B4A6E1A-0001-4000-8000-00000000000A"));
const QUuid secondId = QUuid::fromString(QStringLiteral("6B4A6E1A-0001-4000-8000-00000000000B"));

// Two presets with the same name and different sections. Updating by that name must therefore show
// which one is chosen.
std::vector<DialPreset> twins() {
    return {{firstId, QStringLiteral("Twin"), {K::apps, K::files}},
            {secondId, QStringLiteral("Twin"), {K::sound, K::files}}};
}

} // namespace

TEST(PresetEdits, AddedWithFreshIdsUpdatedByTheFirstExactName) {
    struct Case {
        const char* name;
        std::vector<DialPreset> before;
        std::function<VellaroSettings(VellaroSettings)> edit;
        // The presets afterwards; a null id stands for a fresh one.
        std::vector<DialPreset> after;
    };
    // Adding does not de-duplicate names, reject empty names or empty lists, or cap the list at
    // the dial's seven. Nine sections are stored as given.
    const Case cases[] = {
        {"add to none",
         {},
         [](VellaroSettings s) {
             return withPresetAdded(s, "Mine", {K::apps, K::files});
         },
         {{QUuid(), "Mine", {K::apps, K::files}}}},
        {"add a name already taken",
         twins(),
         [](VellaroSettings s) { return withPresetAdded(s, "Twin", {K::windows}); },
         {twins()[0], twins()[1], {QUuid(), "Twin", {K::windows}}}},
        {"add with no sections",
         {},
         [](VellaroSettings s) { return withPresetAdded(s, QString(), {}); },
         {{QUuid(), QString(), {}}}},
        {"add more than a dial holds",
         {},
         [](VellaroSettings s) { return withPresetAdded(s, "Long", std::vector<K>(9, K::apps)); },
         {{QUuid(), "Long", std::vector<K>(9, K::apps)}}},
        {"update the first of two with one name, keeping its id",
         twins(),
         [](VellaroSettings s) {
             // Only the first "Twin" changes and its id is kept. The second twin, with its own
             // sections, is left as it was.
             return withPresetUpdated(s, "Twin", {K::windows, K::windows});
         },
         {{firstId, "Twin", {K::windows, K::windows}}, twins()[1]}},
        {"update a missing name changes nothing", twins(),
         [](VellaroSettings s) { return withPresetUpdated(s, "Nobody", {K::apps}); }, twins()},
        {"update matches case exactly", twins(),
         [](VellaroSettings s) { return withPresetUpdated(s, "twin", {K::apps}); }, twins()},
        {"update never reaches a built-in", twins(),
         [](VellaroSettings s) {
             // The name of a built-in does not match any user preset here, so updating by it
             // changes nothing. Built-ins are not part of userPresets.
             return withPresetUpdated(s, DialPreset::builtIns()[1].name, {K::apps});
         },
         twins()},
        {"update to no sections",
         twins(),
         [](VellaroSettings s) { return withPresetUpdated(s, "Twin", {}); },
         {{firstId, "Twin", {}}, twins()[1]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VellaroSettings before;
        before.userPresets = c.before;
        const VellaroSettings after = c.edit(before);
        ASSERT_EQ(after.userPresets.size(), c.after.size());
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            SCOPED_TRACE(i);
            const DialPreset& preset = after.userPresets[i];
            EXPECT_EQ(preset.name, c.after[i].name);
            EXPECT_EQ(preset.sections, c.after[i].sections);
            // A non-null expected id must be kept exactly. Only null entries stand for a fresh id
            // and take the checks below.
            if (!c.after[i].id.isNull()) {
                EXPECT_EQ(preset.id, c.after[i].id);
                continue;
            }
            EXPECT_FALSE(preset.id.isNull());
            for (const DialPreset& other : c.before)
                EXPECT_NE(preset.id, other.id);
            for (const DialPreset& builtIn : DialPreset::builtIns())
                EXPECT_NE(preset.id, builtIn.id);
        }
        // Copy the result, put the original preset list back, and compare the whole record. This
        // catches an edit that touches any other field.
        VellaroSettings rest = after;
        rest.userPresets = before.userPresets;
        EXPECT_EQ(rest, before); // nothing else changes
    }
}

// Two identical adds to the same default record must give different ids. The id is therefore
// generated on each call and not derived from the name, the sections or the record.
TEST(PresetEdits, TheSameAddFromTheSameRecordGivesAnotherId) {
    const VellaroSettings once = withPresetAdded({}, "Mine", {K::apps});
    const VellaroSettings again = withPresetAdded({}, "Mine", {K::apps});
    EXPECT_NE(once.userPresets.at(0).id, again.userPresets.at(0).id);
}
