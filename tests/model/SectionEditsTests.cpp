/*
 * Checks that every section edit leaves the record in the custom arrangement. Each edit works from
 * what effectiveSections shows, meaning the custom list when it is chosen and has at least two
 * entries, otherwise the standard six, and in both cases cut to seven. For each case the loop
 * expects the record to differ from its start only in arrangement and customSections. It also
 * compares the shown sections and checks that they never exceed maximumDialSections.
 */
#include "model/EffectiveSections.h"
#include "model/SectionEdits.h"

#include <functional>
#include <gtest/gtest.h>

using namespace vellaro;
using K = SectionKind;

namespace {

// The default record, which uses the standard arrangement.
VellaroSettings standard() {
    return VellaroSettings{};
}

// A record in the custom arrangement whose list is exactly the given sections, duplicates
// included.
VellaroSettings custom(std::vector<K> sections) {
    VellaroSettings s;
    s.arrangement = DialArrangement::custom;
    s.customSections = std::move(sections);
    return s;
}

// A stale list left from an earlier custom arrangement.
VellaroSettings standardWithList(std::vector<K> sections) {
    VellaroSettings s;
    s.customSections = std::move(sections);
    return s;
}

} // namespace

// Edits on the standard arrangement, or on a custom list too short to show, first seed from the
// standard six, which are workspaces, windows, apps, actions, clipboard and files. Edits on a list
// longer than seven first cut it to the seven shown, so entries past the seventh are lost.
TEST(SectionEdits, EachEditLeavesACustomArrangementFromWhatTheDialShows) {
    // Eight entries with apps repeated, one more than the dial shows.
    const std::vector<K> eight{K::workspaces, K::windows, K::apps,    K::files,
                               K::clipboard,  K::sound,   K::actions, K::apps};
    // The first seven of eight, which is what the dial shows for the eight-entry list.
    const std::vector<K> seven{eight.begin(), eight.begin() + 7};
    struct Case {
        const char* name;
        VellaroSettings before;
        std::function<VellaroSettings(VellaroSettings)> edit;
        std::vector<K> stored; // the custom list afterwards
        std::vector<K> shown;  // what the dial shows afterwards
    };
    // A move swaps the first matching shown section with the one at its index plus the step, taken
    // modulo the list length. For example, apps at 0 with step 4 in three entries targets (0+4)
    // mod 3 = 1, giving files, apps, sound. Files at 1 with step -7 targets (1-7) mod 3 = 0. In
    // the standard six, windows moves one step and swaps with apps. A kind that is not shown makes
    // the edit only seed the list. A removal drops every copy of the kind.
    const Case cases[] = {
        {"set: kept as given",
         standard(),
         [](VellaroSettings s) {
             // Setting stores the list as given, even when it is too short or too long for the
             // dial to use.
             return withCustomSections(s, {K::sound, K::apps});
         },
         {K::sound, K::apps},
         {K::sound, K::apps}},
        {"set: one entry is stored but the dial shows the standard six",
         standard(),
         [](VellaroSettings s) { return withCustomSections(s, {K::sound}); },
         {K::sound},
         standardSections()},
        {"set: none is stored but the dial shows the standard six",
         custom({K::apps, K::files}),
         [](VellaroSettings s) { return withCustomSections(s, {}); },
         {},
         standardSections()},
        {"set: eight are stored, the dial shows seven", standard(),
         [&](VellaroSettings s) { return withCustomSections(s, eight); }, eight, seven},
        {"add: appends to the given list, not the stored one",
         custom({K::sound, K::windows}),
         [](VellaroSettings s) {
             // The third argument is the list being extended. The stored sound, windows is
             // discarded, so the result is apps, files plus the added apps.
             return withSectionAdded(s, K::apps, {K::apps, K::files});
         },
         {K::apps, K::files, K::apps},
         {K::apps, K::files, K::apps}},
        {"add: to one gives two, which the dial shows",
         standard(),
         [](VellaroSettings s) { return withSectionAdded(s, K::files, {K::sound}); },
         {K::sound, K::files},
         {K::sound, K::files}},
        {"add: an eighth is stored, not shown", standard(),
         [&](VellaroSettings s) { return withSectionAdded(s, K::apps, seven); }, eight, seven},
        {"seed: the standard arrangement", standardWithList({K::sound}),
         [](VellaroSettings s) { return withShownSectionsAsCustom(s); }, standardSections(),
         standardSections()},
        {"seed: a custom list of one", custom({K::sound}),
         [](VellaroSettings s) { return withShownSectionsAsCustom(s); }, standardSections(),
         standardSections()},
        {"seed: a custom list of eight keeps the seven shown", custom(eight),
         [](VellaroSettings s) { return withShownSectionsAsCustom(s); }, seven, seven},
        {"move: first back wraps to last",
         custom({K::apps, K::files, K::sound}),
         [](VellaroSettings s) { return withSectionMoved(s, K::apps, -1); },
         {K::sound, K::files, K::apps},
         {K::sound, K::files, K::apps}},
        {"move: last on wraps to first",
         custom({K::apps, K::files, K::sound}),
         [](VellaroSettings s) { return withSectionMoved(s, K::sound, +1); },
         {K::sound, K::files, K::apps},
         {K::sound, K::files, K::apps}},
        {"move: a step longer than the list wraps",
         custom({K::apps, K::files, K::sound}),
         [](VellaroSettings s) { return withSectionMoved(s, K::apps, 4); },
         {K::files, K::apps, K::sound},
         {K::files, K::apps, K::sound}},
        {"move: a long step back wraps",
         custom({K::apps, K::files, K::sound}),
         [](VellaroSettings s) { return withSectionMoved(s, K::files, -7); },
         {K::files, K::apps, K::sound},
         {K::files, K::apps, K::sound}},
        {"move: step zero changes nothing",
         custom({K::apps, K::files}),
         [](VellaroSettings s) { return withSectionMoved(s, K::apps, 0); },
         {K::apps, K::files},
         {K::apps, K::files}},
        {"move: a duplicate moves its first copy",
         custom({K::apps, K::files, K::apps}),
         [](VellaroSettings s) { return withSectionMoved(s, K::apps, +1); },
         {K::files, K::apps, K::apps},
         {K::files, K::apps, K::apps}},
        {"move: in the standard arrangement seeds it first",
         standardWithList({K::sound}),
         [](VellaroSettings s) { return withSectionMoved(s, K::windows, +1); },
         {K::workspaces, K::apps, K::windows, K::actions, K::clipboard, K::files},
         {K::workspaces, K::apps, K::windows, K::actions, K::clipboard, K::files}},
        {"move: a section the dial does not show only seeds", custom({K::sound}),
         [](VellaroSettings s) { return withSectionMoved(s, K::sound, +1); }, standardSections(),
         standardSections()},
        {"move: an eighth entry is not moved, the seven shown are kept",
         custom(eight),
         [](VellaroSettings s) { return withSectionMoved(s, K::actions, +1); },
         {K::actions, K::windows, K::apps, K::files, K::clipboard, K::sound, K::workspaces},
         {K::actions, K::windows, K::apps, K::files, K::clipboard, K::sound, K::workspaces}},
        {"remove: from the standard arrangement",
         standard(),
         [](VellaroSettings s) { return withSectionRemoved(s, K::actions); },
         {K::workspaces, K::windows, K::apps, K::clipboard, K::files},
         {K::workspaces, K::windows, K::apps, K::clipboard, K::files}},
        {"remove: every occurrence",
         custom({K::apps, K::files, K::apps, K::sound}),
         [](VellaroSettings s) { return withSectionRemoved(s, K::apps); },
         {K::files, K::sound},
         {K::files, K::sound}},
        {"remove: from a list too short to show starts from the standard six",
         custom({K::sound}),
         [](VellaroSettings s) { return withSectionRemoved(s, K::apps); },
         {K::workspaces, K::windows, K::actions, K::clipboard, K::files},
         {K::workspaces, K::windows, K::actions, K::clipboard, K::files}},
        {"remove: down to one is stored, the dial falls back to the standard six",
         custom({K::apps, K::files}),
         [](VellaroSettings s) { return withSectionRemoved(s, K::apps); },
         {K::files},
         standardSections()},
        {"remove: a section not shown only seeds",
         custom({K::apps, K::files}),
         [](VellaroSettings s) { return withSectionRemoved(s, K::sound); },
         {K::apps, K::files},
         {K::apps, K::files}},
        {"remove: from eight drops the unseen eighth too",
         custom(eight),
         [](VellaroSettings s) { return withSectionRemoved(s, K::sound); },
         {K::workspaces, K::windows, K::apps, K::files, K::clipboard, K::actions},
         {K::workspaces, K::windows, K::apps, K::files, K::clipboard, K::actions}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VellaroSettings expected = c.before;
        // Every edit, including one that changes no section, must leave the custom arrangement
        // chosen.
        expected.arrangement = DialArrangement::custom;
        expected.customSections = c.stored;
        const VellaroSettings after = c.edit(c.before);
        EXPECT_EQ(after, expected); // nothing else changes
        // Stored and shown can differ. A single stored entry still shows the standard six, and
        // eight stored entries show only seven.
        EXPECT_EQ(effectiveSections(after), c.shown);
        EXPECT_LE(effectiveSections(after).size(), maximumDialSections);
    }
}
