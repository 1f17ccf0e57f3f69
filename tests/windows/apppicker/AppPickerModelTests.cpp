/*
 * Tests AppPickerModel on its own with a table of cases, with no widgets involved. Each case
 * builds a model with "notes" already present, gives it the installed list, sets the selection and
 * then the query, and checks the shown rows, the apps to add, the count text, the button title and
 * canAdd. The cases pin down how a query matches, that present apps never count, and that a
 * selected app hidden by the query still counts. A separate test covers the state before any list
 * arrives.
 */
#include "windows/apppicker/AppPickerModel.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Installed apps as the index sorts them; "notes" is already present.
std::vector<InstalledApp> installed() {
    // "terminal" is lower case, so an upper-case query must still find it. The one-letter paths
    // let the "/c" case show that paths are not searched.
    return {{"calculator", "Calculator", "/c"},
            {"files", "Files", "/f"},
            {"notes", "Notes", "/n"},
            {"safari", "Safari", "/s"},
            {"text-editor", "Text Editor", "/t"},
            {"terminal", "terminal", "/te"}};
}

// `shown` holds the IDs of the visible rows in order. `adding` holds the IDs appsToAdd must
// return, which follow list order, not the order of `selection`.
struct PickerCase {
    const char* name;
    QString query;
    QSet<QString> selection;
    QStringList shown;
    QStringList adding;
    const char* countText;
    const char* buttonTitle;
};

class AppPickerModelTest : public ::testing::TestWithParam<PickerCase> {};

QStringList ids(const std::vector<InstalledApp>& apps) {
    QStringList names;
    for (const InstalledApp& app : apps)
        names << app.bundleID;
    return names;
}

TEST_P(AppPickerModelTest, FiltersCountsAndTitles) {
    const PickerCase& c = GetParam();
    AppPickerModel model({QStringLiteral("notes")});
    EXPECT_TRUE(model.isLoading());
    model.setApps(installed());
    EXPECT_FALSE(model.isLoading());
    // The selection is set before the query, so the filtered-out case checks a selection made
    // before the filter was applied.
    model.setSelection(c.selection);
    model.setQuery(c.query);

    QStringList shown;
    // shownRows yields indexes into apps(), not IDs, so each one is mapped back to its bundle ID.
    for (std::size_t row : model.shownRows())
        shown << model.apps()[row].bundleID;
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_EQ(ids(model.appsToAdd()), c.adding) << c.name;
    EXPECT_EQ(model.countText(), QString::fromUtf8(c.countText)) << c.name;
    EXPECT_EQ(model.addButtonTitle(), QString::fromUtf8(c.buttonTitle)) << c.name;
    // The add action is available exactly when there is something new to add.
    EXPECT_EQ(model.canAdd(), !c.adding.isEmpty()) << c.name;
}

const QStringList everything = {"calculator", "files",       "notes",
                                "safari",     "text-editor", "terminal"};

// The title is "Add App" for zero or one app and "Add N Apps" above one. The "three new apps" case
// gives its selection out of order, yet expects calculator, files, safari.
INSTANTIATE_TEST_SUITE_P(
    Table, AppPickerModelTest,
    ::testing::Values(
        PickerCase{"no selection", "", {}, everything, {}, "0 selected", "Add App"},
        PickerCase{"one new app", "", {"files"}, everything, {"files"}, "1 selected", "Add App"},
        PickerCase{"three new apps",
                   "",
                   {"safari", "files", "calculator"},
                   everything,
                   {"calculator", "files", "safari"},
                   "3 selected",
                   "Add 3 Apps"},
        PickerCase{
            "only rows already present", "", {"notes"}, everything, {}, "0 selected", "Add App"},
        PickerCase{"a present row does not count",
                   "",
                   {"notes", "files", "safari"},
                   everything,
                   {"files", "safari"},
                   "2 selected",
                   "Add 2 Apps"},
        PickerCase{"a selection filtered out still counts",
                   "saf",
                   {"files", "safari"},
                   {"safari"},
                   {"files", "safari"},
                   "2 selected",
                   "Add 2 Apps"},
        PickerCase{"lower case finds a capitalised name",
                   "safari",
                   {},
                   {"safari"},
                   {},
                   "0 selected",
                   "Add App"},
        PickerCase{"upper case finds a lower-case name",
                   "TERM",
                   {},
                   {"terminal"},
                   {},
                   "0 selected",
                   "Add App"},
        PickerCase{"a trailing space matches only names with that space",
                   "text ",
                   {},
                   {"text-editor"},
                   {},
                   "0 selected",
                   "Add App"},
        PickerCase{"a leading space is kept too",
                   " editor",
                   {},
                   {"text-editor"},
                   {},
                   "0 selected",
                   "Add App"},
        PickerCase{"only names are searched", "/c", {}, {}, {}, "0 selected", "Add App"}));

// Before setApps, the model is loading and a selection of "files" shows nothing and counts
// nothing, so add stays off.
TEST(AppPickerModelLoadingTest, NothingToAddBeforeTheListArrives) {
    AppPickerModel model;
    model.setSelection({QStringLiteral("files")});
    EXPECT_TRUE(model.isLoading());
    EXPECT_TRUE(model.shownRows().empty());
    EXPECT_EQ(model.countText(), QStringLiteral("0 selected"));
    EXPECT_FALSE(model.canAdd());
    // Even an empty list ends loading, leaving no rows rather than waiting forever.
    model.setApps({});
    EXPECT_FALSE(model.isLoading());
    EXPECT_TRUE(model.shownRows().empty());
}

} // namespace
} // namespace vellaro
