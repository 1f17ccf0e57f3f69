/*
 * Tests the add-apps picker view and its controller by driving real Qt widgets with QTest.
 * PickerUnderTest builds a view whose app list is handed over as soon as it is asked for, marks
 * "notes" as already present, and records every add and cancel call. The tests find controls by
 * object name or button label, select rows through the list's selection model, and check the count
 * text, the button titles, key handling, lazy icon loading and layout. The controller test uses
 * the provider and frame fixtures and reaches the window and the model through the `inside` access
 * helpers.
 */
#include "windows/apppicker/AddAppPickerController.h"
#include "windows/apppicker/AddAppPickerView.h"

#include "features/apps/AppIcons.h"
#include "features/apps/AppsProviderFixture.h"
#include "support/ConsoleFrameFixture.h"
#include "ui/KitAccentButton.h"
#include "ui/KitTextField.h"
#include "windows/apppicker/AddAppPickerTestAccess.h"
#include "platform/icons/ThemeIcons.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Row order is what the tests index by: calculator 0, files 1, notes 2, safari 3, text-editor 4,
// so selectRows({1, 3}) picks Files and Safari. Only Calculator carries an icon name.
std::vector<InstalledApp> someApps() {
    return {{"calculator", "Calculator", "/c", "accessories-calculator"},
            {"files", "Files", "/f"},
            {"notes", "Notes", "/n"},
            {"safari", "Safari", "/s"},
            {"text-editor", "Text Editor", "/t"}};
}

// Gives each app a visible, non-null icon without any installed icon theme: a 40x40 rounded square
// inset 2 pixels inside a transparent 44x44 image.
QIcon squareIcon(const InstalledApp& app) {
    QImage image(44, 44, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hash taken modulo 360 keeps the hue in 0..359, and the same bundle ID always gets the
    // same colour.
    painter.setBrush(QColor::fromHsv(static_cast<int>(qHash(app.bundleID) % 360), 160, 220));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 40, 40), 9, 9);
    return QIcon(QPixmap::fromImage(image));
}

// A view whose list arrives at once, with what add and cancel received.
struct PickerUnderTest {
    // The loader copies `apps` and calls the receiver at once, so the list is complete as soon as
    // the view asks for it. "notes" is passed as the already-present app, so selecting it never
    // counts.
    explicit PickerUnderTest(std::vector<InstalledApp> apps = someApps(),
                             AddAppPickerView::IconLoader icons = {squareIcon})
        : view(
              Pal::light(), {QStringLiteral("notes")},
              [apps](AddAppPickerView::Receiver receiver) { receiver(apps); },
              [this](const std::vector<InstalledApp>& picked) { added.push_back(picked); },
              [this] { ++cancelled; }, std::move(icons)) {
        view.show();
        // Makes the view the active window so the key clicks the tests send reach its focused
        // control.
        QApplication::setActiveWindow(&view);
    }
    KitTextField* search() { return view.findChild<KitTextField*>(QStringLiteral("search")); }
    QListView* list() { return view.findChild<QListView*>(QStringLiteral("apps")); }
    // Buttons are found by their label rather than by object name, because the add button's title
    // changes with the count. The result is nullptr when no button shows that title, which is why
    // callers ASSERT_TRUE first.
    KitAccentButton* button(const QString& title) {
        for (KitAccentButton* b : view.findChildren<KitAccentButton*>()) {
            if (b->label() == title)
                return b;
        }
        return nullptr;
    }
    QString countText() { return view.findChild<QLabel*>(QStringLiteral("count"))->text(); }
    // Row numbers index the list's own model, which holds only the rows the current query shows.
    // ClearAndSelect replaces any earlier selection rather than adding to it.
    void selectRows(const QList<int>& rows) {
        QItemSelection selection;
        for (int row : rows)
            selection.select(list()->model()->index(row, 0), list()->model()->index(row, 0));
        list()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }

    // One entry per add call, each holding the apps that call received, in the order given.
    std::vector<std::vector<InstalledApp>> added;
    int cancelled = 0;
    // Declared after `added` and `cancelled`, so both exist before the view's constructor stores
    // callbacks that write to them.
    AddAppPickerView view;
};

TEST(AddAppPickerViewTest, TypingSelectingAndTheKeys) {
    PickerUnderTest picker;
    ASSERT_TRUE(picker.search());
    EXPECT_EQ(picker.search()->placeholderText(), QStringLiteral("Search installed applications"));
    ASSERT_TRUE(picker.button("Add App"));
    EXPECT_FALSE(picker.button("Add App")->isEnabled());
    EXPECT_EQ(picker.countText(), QStringLiteral("0 selected"));

    picker.selectRows({1, 3}); // Files, Safari
    EXPECT_EQ(picker.countText(), QStringLiteral("2 selected"));
    ASSERT_TRUE(picker.button("Add 2 Apps"));
    EXPECT_EQ(picker.button("Add 2 Apps")->accessibleName(), QStringLiteral("Add 2 Apps"))
        << "its name for accessibility tools follows its title";

    // Only "Safari" contains "saf", so one row is left. Files stays selected even though it is no
    // longer shown.
    QTest::keyClicks(picker.search(), QStringLiteral("saf"));
    EXPECT_EQ(picker.list()->model()->rowCount(), 1);
    EXPECT_EQ(picker.list()->selectionModel()->selectedIndexes().size(), 1)
        << "the shown row stays selected";
    EXPECT_EQ(picker.countText(), QStringLiteral("2 selected")) << "Files still counts";

    // Escape only reports a cancel. It neither adds nor clears the selection, so the Return below
    // still sees Files and Safari.
    QTest::keyClick(picker.search(), Qt::Key_Escape);
    EXPECT_EQ(picker.cancelled, 1);
    EXPECT_TRUE(picker.added.empty());

    // Return in the search field adds every counted selection, including Files, which the query
    // hides. They arrive in list order.
    QTest::keyClick(picker.search(), Qt::Key_Return);
    ASSERT_EQ(picker.added.size(), 1u);
    ASSERT_EQ(picker.added[0].size(), 2u);
    EXPECT_EQ(picker.added[0][0].bundleID, QStringLiteral("files"));
    EXPECT_EQ(picker.added[0][1].bundleID, QStringLiteral("safari"));

    // Return with nothing new selected adds nothing.
    picker.search()->clear();
    // Notes is already present, so the count drops to 0 and the Return below sends no add call,
    // leaving `added` at one entry.
    picker.selectRows({2}); // Notes, already present
    QTest::keyClick(picker.list(), Qt::Key_Return);
    EXPECT_EQ(picker.added.size(), 1u);
    EXPECT_EQ(picker.countText(), QStringLiteral("0 selected"));
}

TEST(AddAppPickerViewTest, ShowsScanningUntilTheListArrives) {
    AddAppPickerView::Receiver answer;
    int asked = 0;
    AddAppPickerView view(
        Pal::dark(), {},
        [&](AddAppPickerView::Receiver receiver) { answer = std::move(receiver), ++asked; },
        [](const std::vector<InstalledApp>&) {}, [] {}, {squareIcon});
    // Hiding and showing again must not ask a second time, which is why `asked` stays at 1.
    EXPECT_EQ(asked, 0) << "asked only when shown";
    view.show();
    view.hide();
    view.show();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(view.findChild<QListView*>()->isHidden() ||
                !view.findChild<QListView*>()->isVisible());
    EXPECT_TRUE(inside(view).model().isLoading());
    answer(someApps());
    EXPECT_FALSE(inside(view).model().isLoading());
    EXPECT_TRUE(view.findChild<QListView*>()->isVisible());
}

TEST(AddAppPickerViewTest, LoadsIconsOnlyForVisibleRows) {
    std::vector<InstalledApp> many;
    // 2000 rows are far more than fit in the view. The titles pad the number to four digits with
    // zeros.
    for (int i = 0; i < 2000; ++i)
        many.push_back({QStringLiteral("app%1").arg(i),
                        QStringLiteral("App %1").arg(i, 4, 10, QLatin1Char('0')),
                        {}});
    int loaded = 0;
    PickerUnderTest picker(many, {[&loaded](const InstalledApp& app) {
                               ++loaded;
                               return squareIcon(app);
                           }});
    // A single paint. If only the rows inside the viewport ask for icons, `loaded` ends up above 0
    // but well under 60.
    picker.view.grab();
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 60);
}

// Icons are looked up off the main thread: a row shows what it is given at
// once, and is drawn again with the icon when icons come in.
TEST(AddAppPickerViewTest, RowsAreDrawnAgainAsTheirIconsComeIn) {
    QSet<QString> in;
    std::function<void()> arrived;
    QStringList asked;
    PickerUnderTest picker(
        someApps(), {[&](const InstalledApp& app) {
                         // Records the icon name each row asks for, so the test can check that the
                         // lookup used the scanned `icon` field.
                         asked << app.icon;
                         return in.contains(app.icon) ? squareIcon(app) : QIcon();
                     },
                     [&](QObject*, std::function<void()> told) { arrived = std::move(told); }});
    picker.view.grab();
    ASSERT_TRUE(arrived);
    QAbstractItemModel* rows = picker.list()->model();
    // Nothing is in `in` yet, so the first lookup returns a null icon and the row is drawn without
    // one.
    EXPECT_TRUE(rows->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_TRUE(asked.contains(QStringLiteral("accessories-calculator")))
        << "by the name the scan read, never reading the desktop file";

    in = {QStringLiteral("accessories-calculator")};
    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
    // Calling the stored notification makes the rows look again. Calculator's name is now in `in`,
    // so exactly one dataChanged is emitted and row 0 gets a real icon.
    arrived();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_FALSE(rows->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
}

// A picture of the picker for the eye, written when VELLARO_PICTURES names a folder.
TEST(AddAppPickerViewTest, Picture) {
    PickerUnderTest picker;
    picker.selectRows({1, 3});
    const QImage image = picker.view.grab().toImage();
    // grab renders at the device pixel ratio, so the image is the widget size times that ratio.
    // For example, a 400x300 view at ratio 2 gives 800x600.
    EXPECT_EQ(image.size(), picker.view.size() * picker.view.devicePixelRatioF());
    const QString folder = qEnvironmentVariable("VELLARO_PICTURES");
    // Nothing is written unless the variable names a folder.
    if (!folder.isEmpty()) {
        EXPECT_TRUE(image.save(QDir(folder).filePath(QStringLiteral("add-app-picker.png"))));
    }
}

// At least its design size, larger where its text needs it: every control
// whole inside the picker, in every font and at every scale.
TEST(AddAppPickerViewTest, FitsItsText) {
    PickerUnderTest picker;
    // Three selected rows make the longer title "Add 3 Apps", the widest the button takes here.
    picker.selectRows({0, 1, 3});
    const QSize design(AddAppPickerView::width, AddAppPickerView::height);
    // A size equal to itself expanded to the design size is at least the design width and height
    // in both directions.
    EXPECT_EQ(picker.view.sizeHint(), picker.view.sizeHint().expandedTo(design));
    // At the size it asks for, the longer title laid out as the event loop would.
    picker.view.resize(picker.view.sizeHint());
    // Runs the pending layout request now, so the controls are placed as the event loop would
    // place them before they are measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<QWidget*> controls{picker.search(), picker.list(), picker.button("Cancel"),
                             picker.button("Add 3 Apps"),
                             picker.view.findChild<QLabel*>(QStringLiteral("count"))};
    for (QWidget* control : controls) {
        ASSERT_TRUE(control);
        SCOPED_TRACE(control->objectName().toStdString());
        const QRect placed(control->mapTo(&picker.view, QPoint()), control->size());
        EXPECT_TRUE(picker.view.rect().contains(placed));
        EXPECT_GE(control->width(), control->minimumSizeHint().width());
        EXPECT_GE(control->height(), control->minimumSizeHint().height());
    }
    // The add button must get exactly its preferred size, not a stretched or squeezed one.
    EXPECT_EQ(picker.button("Add 3 Apps")->size(), picker.button("Add 3 Apps")->sizeHint());
}

// The same with the icons the installed themes give, as the program finds
// them off the main thread: placeholders first, then the theme's pictures.
TEST(AddAppPickerViewTest, PictureWithTheThemesIcons) {
    ThemeIcons themes(IconThemeLookup::environmentOptions(QStringLiteral("Adwaita")));
    AppIcons icons(themes);
    const std::vector<InstalledApp> apps = {
        {"calculator", "Calculator", "/c", "accessories-calculator"},
        {"files", "Files", "/f", "system-file-manager"},
        {"terminal", "Terminal", "/t", "utilities-terminal"},
        {"editor", "Text Editor", "/e", "accessories-text-editor"},
        {"unknown", "Unknown Program", "/u", "no-such-icon-anywhere"}};
    // Icons come from the theme lookup via desktopEntryIcon. One app names an icon that no theme
    // is expected to have.
    PickerUnderTest picker(apps, AddAppPickerView::desktopEntryIcon(icons));
    picker.view.grab();
    // This waits until `icons` reports every app's icon name as in, including the missing one, so
    // all lookups have finished, not just the successful ones.
    ASSERT_TRUE(test::waitUntil([&] {
        return std::all_of(apps.begin(), apps.end(),
                           [&](const InstalledApp& app) { return icons.isIn(app.icon); });
    }));
    // Lets queued redraws run, so the second grab shows the theme's pictures rather than the
    // placeholders.
    QApplication::processEvents();
    const QImage image = picker.view.grab().toImage();
    const QString folder = qEnvironmentVariable("VELLARO_PICTURES");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(image.save(QDir(folder).filePath(QStringLiteral("add-app-picker-icons.png"))));
    }
}

// "a" is pinned and a, b and c are installed, so the picker shows three rows but only b and c can
// be added.
TEST(AddAppPickerControllerTest, CloseKeepsTheWindowAddAndCancelForgetIt) {
    test::AppsProviderFixture fixture;
    test::ConsoleFrameFixture frame;
    fixture.pinFile({"a"});
    fixture.installedApps = {{"a", "A", fixture.entryPath("a")},
                             {"b", "B", fixture.entryPath("b")},
                             {"c", "C", fixture.entryPath("c")}};
    AppsProvider& provider = fixture.make();
    // A theme lookup built from four empty parts. Icons play no part in this test.
    ThemeIcons themes({{}, {}, {}, {}});
    AppIcons icons(themes);
    AddAppPickerController controller(provider, icons, frame.frame());

    controller.show();
    QWidget* window = inside(controller).window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Add Apps to Vellaro"));
    // A size equal to itself bounded by room() is no larger than the room in either direction.
    EXPECT_EQ(window->size(), window->size().boundedTo(inside(controller).window()->room()))
        << "within the screen";
    auto* view = window->findChild<AddAppPickerView*>();
    ASSERT_TRUE(view);
    // The provider answers asynchronously, so this waits up to five seconds for the list before
    // filtering.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !inside(*view).model().isLoading(); }, 5000));
    view->findChild<KitTextField*>(QStringLiteral("search"))->setText(QStringLiteral("b"));

    window->close();
    controller.show();
    EXPECT_EQ(inside(controller).window(), window) << "closing keeps the window";
    EXPECT_EQ(view->findChild<KitTextField*>(QStringLiteral("search"))->text(),
              QStringLiteral("b"));

    view->findChild<KitTextField*>(QStringLiteral("search"))->clear();
    QListView* list = view->findChild<QListView*>();
    // All three rows are selected, but "a" is already pinned, so the label reads "Add 2 Apps".
    list->selectAll();
    auto* add = view->findChild<KitAccentButton*>(QStringLiteral("addButton"));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->label(), QStringLiteral("Add 2 Apps"));
    add->click();
    // Adding pins b and c after a, keeping a first.
    EXPECT_EQ(fixture.pinnedIds(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(inside(controller).window(), nullptr) << "adding forgets the window";

    controller.show();
    view = inside(controller).window()->findChild<AddAppPickerView*>();
    ASSERT_TRUE(view);
    // c was pinned by the add above. The new window sees it as present, so it was rebuilt from the
    // provider rather than reused.
    EXPECT_TRUE(inside(*view).model().isAlreadyPresent(QStringLiteral("c"))) << "a fresh window";
    view->findChild<KitAccentButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_EQ(inside(controller).window(), nullptr) << "cancelling forgets the window";
}

} // namespace
} // namespace vellaro
