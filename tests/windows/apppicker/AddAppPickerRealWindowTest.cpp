// The "Add Apps to Vellaro" picker as a person meets it under the session's
// window manager, searched, chosen from and added with XTest at live
// geometry: it paints as it maps, in the dial's light theme and in the
// system theme on a dark desktop; a choice hidden by a later search still
// counts, "Add 2 Apps" writes both to apps.json, and Escape cancels, writing
// nothing. Screenshots go to the build folder.
#include "features/apps/AppIcons.h"
#include "platform/icons/ThemeIcons.h"
#include "windows/apppicker/AddAppPickerController.h"
#include "windows/apppicker/AddAppPickerView.h"

#include "features/apps/AppsProviderFixture.h"
#include "features/apps/AppsStore.h"
#include "support/ConsoleFrameFixture.h"
#include "support/RealWindow.h"
#include "support/WaitUntil.h"
#include "ui/KitAccentButton.h"
#include "ui/KitTextField.h"
#include "windows/apppicker/AddAppPickerTestAccess.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::RealWindow;
using test::waitUntil;

struct AddAppPickerRealWindow : ::testing::Test,
                                test::AppsProviderFixture,
                                test::ConsoleFrameFixture {
    ThemeIcons themes{{{}, {}, {}, {}}};
    AppIcons icons{themes};
    std::unique_ptr<AddAppPickerController> controller;

    AddAppPickerRealWindow() {
        pinFile({"a"});
        installedApps = {{"a", "Atlas", entryPath("a")},
                         {"b", "Beacon", entryPath("b")},
                         {"c", "Compass", entryPath("c")},
                         {"d", "Drift", entryPath("d")}};
        controller = std::make_unique<AddAppPickerController>(make(), icons, frame());
    }
    ~AddAppPickerRealWindow() override { controller.reset(); }

    QWidget* window() const { return inside(*controller).window(); }
    AddAppPickerView& view() const { return *window()->findChild<AddAppPickerView*>(); }
    KitTextField& search() const {
        return *view().findChild<KitTextField*>(QStringLiteral("search"));
    }
    QListView& list() const { return *view().findChild<QListView*>(QStringLiteral("apps")); }
    KitAccentButton* button(const char* name) const {
        return view().findChild<KitAccentButton*>(QLatin1String(name));
    }
    QLabel* countLabel() const { return view().findChild<QLabel*>(QStringLiteral("count")); }
    QString countText() const { return countLabel() ? countLabel()->text() : QString(); }
    QStringList storedIds() const {
        QStringList ids;
        for (const PinnedApp& app : AppsStore(storePath(), {}).load().pinned)
            ids << app.bundleID;
        return ids;
    }

    // Opens the picker and waits until it is painted with its list.
    void open(const char* step) {
        controller->show();
        RealWindow shown(*window());
        ASSERT_TRUE(shown.map()) << step << " "
                                 << shown.screenshot("picker-unpainted").toStdString();
        ASSERT_TRUE(waitUntil([&] { return !inside(view()).model().isLoading(); })) << step;
    }
    // Types `query` into the emptied search field and clicks its only row.
    void chooseBySearch(RealWindow& shown, const QString& query) {
        shown.click(search());
        shown.key("ctrl+a");
        shown.type(query);
        ASSERT_TRUE(waitUntil([&] { return list().model()->rowCount() == 1; }))
            << query.toStdString() << ": " << list().model()->rowCount() << " rows";
        shown.click(*list().viewport(), list().visualRect(list().model()->index(0, 0)).center());
    }
    // Waits until the screen shows the picker as it is now, its list and
    // count included, then keeps it.
    void step(RealWindow& shown, const QString& name) {
        ASSERT_TRUE(shown.waitPainted(*list().viewport())) << name.toStdString();
        ASSERT_TRUE(shown.waitPainted(*countLabel())) << name.toStdString();
        EXPECT_TRUE(RealWindow::hasInk(shown.pixels(*list().viewport()))) << name.toStdString();
        shown.screenshot(QStringLiteral("picker-") + name);
    }
};

TEST_F(AddAppPickerRealWindow, SearchChooseAddAndCancel) {
    open("first show");
    RealWindow shown(*window());
    EXPECT_EQ(list().model()->rowCount(), 4);
    EXPECT_EQ(countText(), QStringLiteral("0 selected"));
    step(shown, "light");

    chooseBySearch(shown, QStringLiteral("bea"));
    ASSERT_TRUE(waitUntil([&] { return countText() == QStringLiteral("1 selected"); }))
        << countText().toStdString();
    step(shown, "one-chosen-light");
    chooseBySearch(shown, QStringLiteral("comp"));
    ASSERT_TRUE(waitUntil([&] { return countText() == QStringLiteral("2 selected"); }))
        << "a choice the search hides still counts: " << countText().toStdString();
    KitAccentButton* add = button("addButton");
    ASSERT_TRUE(add);
    EXPECT_EQ(add->label(), QStringLiteral("Add 2 Apps"));
    EXPECT_TRUE(RealWindow::hasInk(shown.pixels(*add)));
    // "Cancel" and the add button stand apart.
    EXPECT_GE(add->geometry().left() - button("cancelButton")->geometry().right(), 6);
    step(shown, "two-chosen-light");

    const QPointer<QWidget> first = window();
    shown.click(*add);
    ASSERT_TRUE(waitUntil([&] { return !first; })) << "adding drops the picker";
    EXPECT_EQ(storedIds(), (QStringList{"a", "b", "c"}));

    // On a dark desktop: a new picker knows what is there; Cancel writes nothing.
    frameSettings.setTheme(ThemeChoice::system);
    appearance.announce(ColorScheme::dark);
    open("second show");
    RealWindow again(*window());
    EXPECT_TRUE(inside(view()).model().isAlreadyPresent(QStringLiteral("c")));
    EXPECT_LT(inside(*controller).window()->pal().bgTop.lightnessF(), 0.5)
        << "the window follows the dark desktop";
    step(again, "dark");
    const QByteArray saved = storedText();
    const QPointer<QWidget> second = window();
    // Escape cancels, as the Cancel button does.
    again.key("Escape");
    ASSERT_TRUE(waitUntil([&] { return !second; })) << "Cancel drops the picker";
    EXPECT_EQ(storedText(), saved);
}

} // namespace
} // namespace vellaro
