// The console's context panel as a person meets it under the session's
// window manager, every step clicked and typed with XTest at live geometry
// and looked at on screen: the clipboard exclusions sheet and the custom
// colour picker paint as soon as they map and are used (settings.json shows
// it), a workspace name typed across a change of the data source is kept
// whole, the wrapped and elided texts fit the slim column, and going back to
// the dial-wide panel folds the preview's fan. Screenshots in light and dark
// go to the build folder.

#include "ContextPanelFixture.h"
#include "windows/settings/console/ConsoleWindowFixture.h"
#include "windows/settings/panes/SectionPaneFakes.h"

#include "model/EffectiveSections.h"
#include "platform/keptfiles/KeptSaverTestAccess.h"
#include "support/RealWindow.h"
#include "support/WaitUntil.h"
#include "ui/KitLabelColumn.h"
#include "ui/KitTextField.h"
#include "ui/VelChipButton.h"
#include "ui/VelToggleRowTestAccess.h"
#include "windows/settings/console/ConsoleHintRowTestAccess.h"
#include "windows/settings/console/ConsolePreviewTestAccess.h"
#include "windows/settings/console/ConsoleRootViewTestAccess.h"
#include "windows/settings/panel/ColorWell.h"
#include "windows/settings/panel/ColorWellTestAccess.h"
#include "windows/settings/panel/DialWidePanelTestAccess.h"
#include "windows/settings/panel/HapticsStatusRowTestAccess.h"
#include "windows/settings/panel/UpdatesGroupTestAccess.h"
#include "windows/settings/panes/ClipboardExclusionsSheet.h"
#include "windows/settings/panes/ClipboardExclusionsSheetTestAccess.h"
#include "windows/settings/panes/ClipboardPane.h"
#include "windows/settings/panes/SectionPanel.h"
#include "windows/settings/panes/SectionPanelTestAccess.h"
#include "windows/settings/panes/WorkspacesPane.h"
#include "windows/settings/presets/NamePopover.h"
#include "windows/settings/presets/PresetBarChip.h"
#include "windows/settings/presets/PresetBarChipTestAccess.h"
#include "windows/settings/presets/PresetBarView.h"
#include "windows/settings/presets/PresetBarViewTestAccess.h"
#include "windows/settings/topbar/TopBar.h"
#include "windows/settings/topbar/TopBarTestAccess.h"

#include <QColorDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace vellaro {
namespace {

using test::RealWindow;
using test::waitUntil;

// A name-based UUID, so the saved workspace has the same id on every run.
const QUuid desk = QUuid::createUuidV5(QUuid(), QStringLiteral("desk"));

// Runs the real console window from a SettingsWindowController on the shared console services,
// with fakes for the clipboard and workspaces sections and a login item, haptics client and update
// controls the test owns.
struct ContextPanelRealWindow : ::testing::Test, test::ConsoleWindowServices {
    test::FakeClipboardSource* clipboard = nullptr;
    test::FakeWorkspacesSource* workspaces = nullptr;
    LoginItem loginItem{QStringLiteral("/opt/vellaro/vellaro"),
                        {folder.filePath(QStringLiteral("config")), {}}};
    MouseHapticsClient haptics{scheduler, QStringLiteral("127.0.0.1"), 1};
    test::FakeUpdateControls updates;
    std::unique_ptr<SettingsWindowController> controller;
    std::unique_ptr<RealWindow> console;

    // The data source builds sections through this factory: clipboard and workspaces get fakes it
    // owns, whose raw pointers the fixture keeps to drive them; every other kind gets nullptr.
    void SetUp() override {
        dataSource = std::make_unique<MenuDataSource>(
            settings, trust, [this](SectionKind kind) -> std::unique_ptr<SectionProvider> {
                if (kind == SectionKind::clipboard) {
                    clipboard = new test::FakeClipboardSource;
                    return std::unique_ptr<SectionProvider>(clipboard);
                }
                if (kind == SectionKind::workspaces) {
                    workspaces = new test::FakeWorkspacesSource;
                    // One saved workspace named Desk with 5 windows; the workspace tests type
                    // after this name.
                    workspaces->saved = {{desk, QStringLiteral("Desk"), 5}};
                    return std::unique_ptr<SectionProvider>(workspaces);
                }
                return nullptr;
            });
        SettingsWindowController::Services services = controllerServices();
        // The panel's services come from this fixture, with the same data source, haptics client
        // and update controls the tests inspect.
        services.contextPanel = [this] {
            return ContextPanelHost::Services{
                settings,  dataSource.get(), trust, loginItem, haptics, notifications,
                scheduler, updates,          {},    {},        {},      {}};
        };
        controller = std::make_unique<SettingsWindowController>(std::move(services));
        controller->show();
        console = std::make_unique<RealWindow>(*controller->window());
        ASSERT_TRUE(console->map()) << "the console never showed painted";
    }
    // Destroys the controller and its window while the fixture's fields are all still alive.
    void TearDown() override { controller.reset(); }

    // One place Tab stops at, by the name a person would give it.
    struct Stop {
        QString name;
        QWidget* widget;
    };
    // Filled by listStops() in the order Tab is expected to visit them.
    std::vector<Stop> stops;
    // Two user presets and the custom theme (so the colour wells show).
    void withPresetsAndCustomColours();
    // The stops of the console with the dial-wide panel, in reading order.
    void listStops();
    bool tabTo(const QWidget& target, const char* key);
    // Opens the workspaces pane, clicks the first name field and types
    // "abc" after the name ("Desk").
    void typeAfterWorkspaceName(QPointer<KitTextField>& field);
    QString stopName(const QWidget* focused) const;

    // A screenshot of the console once its animations (the dial's bloom) ran.
    QString shot(const QString& name) {
        // Two seconds on the manual clock run the animations out before the shot; the returned
        // path ends up in failure messages.
        scheduler.advance(std::chrono::seconds(2));
        console->settle();
        return console->screenshot(name);
    }
    ConsoleRootView& root() const { return *controller->root(); }
    ContextPanel& panel() const { return *root().findChild<ContextPanel*>(); }
    SectionPanel& section() const { return panel().sectionBody(); }
    RadialMenuView& dial() const { return *root().preview().dial(); }
    QJsonObject savedFile() const {
        EXPECT_TRUE(KeptSaverTestAccess::settled(settings)) << "the save answered";
        QFile file(settings.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // Scrolls `target` into the panel's view and clicks it (at `at`, else its centre).
    void click(QWidget& target, std::optional<QPointF> at = std::nullopt) {
        // The panel scrolls, so the target is scrolled into view and events are processed to move
        // it before the click goes to its live position on screen.
        panel().scrollArea().ensureWidgetVisible(&target);
        QCoreApplication::processEvents();
        console->click(target, at);
    }
    // Aims at the centre of the chip's own rect rather than the whole widget's.
    void clickChip(VelChipButton& chip) { click(chip, chip.chipRect().center()); }
    // Clicks the wedge of `kind` on the preview dial: its section's panel opens.
    void openSection(SectionKind kind) {
        const auto& sections = dial().sections();
        // The wedge's index on the dial, found by kind; the click goes at the middle of the ring,
        // halfway between inner and outer radius, along that wedge's angle.
        const auto index =
            int(std::find(sections.begin(), sections.end(), kind) - sections.begin());
        const RadialLayout& l = dial().layout();
        const Point c{dial().center().x(), dial().center().y()};
        const Point p =
            RadialLayout::point(l.sectionAngle(index), (l.ringInner + l.ringOuter) / 2, c);
        console->click(dial(), QPointF(p.x, p.y));
        // Posted events are flushed on each poll so the selection and the section panel reflect
        // the click.
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::sendPostedEvents();
            return root().model().selection() == kind && section().isVisible();
        }));
    }
    // A dialog of the console, mapped and painted at once: the screen shows
    // its content, neither black nor what was there before.
    static void expectPaintedOnScreen(QWidget& dialog, const char* name) {
        RealWindow shown(dialog);
        // Waits first for the window manager to map the dialog, then for its screen pixels to
        // match; a failure names the share of black, the share like the widget's own rendering and
        // a screenshot path.
        ASSERT_TRUE(waitUntil([&] { return RealWindow::shownRect(dialog).has_value(); }))
            << name << " never mapped";
        ASSERT_TRUE(shown.waitPainted(5000))
            << name << " is not what the screen shows: black "
            << RealWindow::blackShare(shown.pixels()) << ", like its rendering "
            << RealWindow::sameShare(shown.pixels(), shown.rendered()) << " "
            << shown.screenshot(QStringLiteral("unpainted-") + dialog.metaObject()->className())
                   .toStdString();
    }
};

// The focus as the keyboard moves it: Tab (or Backtab) pressed until it
// lands on `target`; false when it never does.
bool ContextPanelRealWindow::tabTo(const QWidget& target, const char* key) {
    // At most 80 presses, so a target that is no stop fails instead of cycling forever; the focus
    // may wrap past the end on the way.
    for (int i = 0; i < 80 && QApplication::focusWidget() != &target; ++i)
        console->key(QString::fromLatin1(key));
    return QApplication::focusWidget() == &target;
}

QString ContextPanelRealWindow::stopName(const QWidget* focused) const {
    for (const Stop& stop : stops)
        if (stop.widget == focused)
            return stop.name;
    // A widget that is no stop shows as its class in parentheses, so a failed walk still says
    // where the focus went.
    return focused ? QStringLiteral("(") + focused->metaObject()->className() + ")"
                   : QStringLiteral("(none)");
}

void ContextPanelRealWindow::listStops() {
    TopBar& top = *root().findChild<TopBar*>();
    PresetBarView& bar = *root().findChild<PresetBarView*>();
    DialWidePanel& wide = panel().dialWide();
    // Presets are found by chip title; a title with no chip gives nullptr.
    const auto chip = [&](const QString& title) -> PresetBarChip* {
        for (PresetBarChip* c : inside(bar).chips())
            if (c->look().title == title)
                return c;
        return nullptr;
    };
    // The order here is the expected Tab order: top bar, preset chips with each user preset's ⋯
    // button after it, the preview dial, then the wide panel from the library search down to the
    // updates group.
    stops = {{"mouse chip", &inside(top).mouseChip()},
             {"hot-key chip", &inside(top).hotKeyChip()},
             {"Ultimate Productivity", chip("Ultimate Productivity")},
             {"Writer's Focus", chip("Writer's Focus")},
             {"Media & Calls", chip("Media & Calls")},
             {"Focus", chip("Focus")},
             {"Focus ⋯", inside(*chip("Focus")).moreButton()},
             {"Calls", chip("Calls")},
             {"Calls ⋯", inside(*chip("Calls")).moreButton()},
             {"Save current…", chip("Save current…")},
             {"preview dial", &dial()},
             {"library search", inside(wide).library().findChild<QLineEdit*>()}};
    // One stop per library tile, in allSectionKinds order.
    for (SectionKind kind : allSectionKinds)
        stops.push_back(
            {"library " + sectionTitle(kind), inside(inside(wide).library()).tile(kind)});
    stops.insert(stops.end(), {{"Material", &inside(wide).material()},
                               {"Theme", &inside(wide).theme()},
                               {"Surface", &inside(wide).surfaceWell()},
                               {"Accent", &inside(wide).accentWell()},
                               {"Brightness", &inside(wide).brightness()},
                               {"Size", &inside(wide).size()},
                               {"Labels", &inside(inside(wide).labels()).switchControl()},
                               {"Haptics", &inside(inside(wide).haptics()).switchControl()}});
    // Shown only with the vendor's mouse or plug-in on the machine.
    if (wide.hapticsRow().isVisible())
        stops.push_back({"haptics set-up", &inside(wide.hapticsRow()).chip()});
    stops.insert(stops.end(),
                 {{"Launch at login", &inside(inside(wide).launchRow()).switchControl()},
                  {"ADVANCED", &wide.advanced()},
                  {"Check Now", &inside(inside(wide).updates()).checkNow()},
                  {"Check automatically",
                   &inside(inside(inside(wide).updates()).checkRow()).switchControl()},
                  {"Install automatically",
                   &inside(inside(inside(wide).updates()).installRow()).switchControl()}});
}

void ContextPanelRealWindow::withPresetsAndCustomColours() {
    // The custom theme shows the colour wells; the two user presets add their chips and ⋯ buttons.
    settings.update([](VellaroSettings& s) {
        s.theme = ThemeChoice::custom;
        s.userPresets = {DialPreset::make("Focus", {SectionKind::files, SectionKind::sound}),
                         DialPreset::make("Calls", {SectionKind::sound, SectionKind::apps})};
    });
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents();
        // Six chips: the three built-in presets, the two user presets and Save current…; stops are
        // listed only once these exist, since listStops looks chips up by title.
        return inside(*root().findChild<PresetBarView*>()).chips().size() == 6 &&
               inside(panel().dialWide()).surfaceWell().isVisible();
    }));
    console->settle();
    listStops();
}

// Tab from the top of the console to its end and round to the top, then
// Backtab the same way up: every control once, in reading order (top to
// bottom, left to right); containers and disabled chips are no stops.
TEST_F(ContextPanelRealWindow, TabWalksEveryControlInReadingOrderAndBack) {
    withPresetsAndCustomColours();
    // The focus may start anywhere, so Tab is pressed until the first stop, the mouse chip, has
    // it.
    ASSERT_TRUE(tabTo(*stops.front().widget, "Tab"))
        << stopName(QApplication::focusWidget()).toStdString();
    // The rings of the controls that took no focus before, to look at.
    const QHash<QString, QString> pictures{{"Focus ⋯", "console-focus-preset-menu"},
                                           {"library Sound", "console-focus-library-tile"},
                                           {"Surface", "console-focus-colour-well"},
                                           {"Brightness", "console-focus-slider"}};
    QStringList expected, seen;
    // Runs i from 1 to the stop count, so with N stops the N-th press expects stops[0]: the walk
    // ends wrapped round to the top.
    for (std::size_t i = 1; i <= stops.size(); ++i) {
        console->key("Tab");
        expected << stops[i % stops.size()].name;
        seen << stopName(QApplication::focusWidget());
        // Screenshots the focus rings of a few kinds of control, and only once the screen is
        // painted.
        if (pictures.contains(seen.back()) && console->waitPainted())
            console->screenshot(pictures.value(seen.back()));
    }
    // Whole sequences are compared as joined strings, so a failure shows both walks side by side.
    EXPECT_EQ(seen.join(" → ").toStdString(), expected.join(" → ").toStdString());
    ASSERT_TRUE(console->waitPainted());
    shot("console-keyboard-walk-light");

    expected.clear();
    seen.clear();
    // Counts down from the last stop: after the wrap the focus is on the first stop, so the first
    // shift+Tab expects the last one and the final press the first again.
    for (std::size_t i = stops.size(); i-- > 0;) {
        console->key("shift+Tab");
        expected << stops[i].name;
        seen << stopName(QApplication::focusWidget());
    }
    EXPECT_EQ(seen.join(" → ").toStdString(), expected.join(" → ").toStdString());
}

// Every kind of control acts from the keyboard where Tab left it.
TEST_F(ContextPanelRealWindow, EachControlActsOnItsKeys) {
    withPresetsAndCustomColours();
    TopBar& top = *root().findChild<TopBar*>();
    PresetBarView& bar = *root().findChild<PresetBarView*>();
    DialWidePanel& wide = panel().dialWide();
    // Throws for a name not in stops, so a renamed stop fails the test instead of tabbing nowhere.
    const auto stop = [&](const QString& name) -> QWidget& {
        for (const Stop& s : stops)
            if (s.name == name)
                return *s.widget;
        throw std::runtime_error("no stop " + name.toStdString());
    };
    const auto sections = [&] { return effectiveSections(settings.settings()); };
    const auto onDial = [&](SectionKind kind) {
        const std::vector<SectionKind> now = sections();
        return std::ranges::find(now, kind) != now.end();
    };
    struct Case {
        QString stop;
        QStringList keys;
        std::function<bool()> acted;
        std::function<void()> after; // back to where the next case starts
    };
    // Cases run in reading order, so each tabTo goes forward from where the previous case left the
    // focus; after() closes what would keep the next Tab from moving on, such as an open menu,
    // popover, picker or recording.
    const std::vector<Case> cases = {
        {"mouse chip",
         {"space"},
         [&] { return inside(top).isMouseRecording(); },
         [&] { console->key("space"); }},
        {"hot-key chip",
         {"Return"},
         [&] { return inside(top).isRecording(); },
         [&] { top.toggleHotKeyRecording(); }},
        {"Writer's Focus",
         {"Return"},
         [&] { return sections() == DialPreset::builtIns()[1].sections; },
         [] {}},
        {"Focus ⋯",
         {"space"},
         [&] {
             // The chip, not its ⋯ button, holds the menu that the button opens.
             QMenu* menu = static_cast<PresetBarChip&>(stop("Focus")).menu();
             return menu && menu->isVisible();
         },
         [&] { console->key("Escape"); }},
        {"Save current…",
         {"Return"},
         [&] { return bar.popover() && bar.popover()->isVisible(); },
         [&] { console->key("Escape"); }},
        // The arrows reach a wedge; Return opens its section's panel.
        {"preview dial",
         {"Right", "Return"},
         [&] { return root().model().selection().has_value() && section().isVisible(); },
         [&] { root().setSelection(std::nullopt); }},
        {"library Sound", {"Return"}, [&] { return onDial(SectionKind::sound); }, [] {}},
        {"Material",
         {"Right"},
         [&] { return settings.settings().material != MaterialChoice::frost; },
         [] {}},
        {"Surface",
         {"space"},
         [&] { return inside(inside(wide).surfaceWell()).picker() != nullptr; },
         [&] { inside(inside(wide).surfaceWell()).picker()->close(); }},
        {"Brightness",
         {"Right", "Right"},
         [&] { return settings.settings().dialBrightness > 0; },
         [] {}},
        {"Labels", {"space"}, [&] { return !settings.settings().showLabels; }, [] {}},
        {"ADVANCED", {"Return"}, [&] { return wide.advanced().isOpen(); }, [] {}},
        {"Check Now", {"space"}, [&] { return updates.checkCalls == 1; }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop.toStdString());
        QWidget& target = stop(c.stop);
        ASSERT_TRUE(tabTo(target, "Tab"))
            << "at " << stopName(QApplication::focusWidget()).toStdString();
        for (const QString& key : c.keys)
            console->key(key);
        // Polled, since the effect of a key may land after the key event returns.
        EXPECT_TRUE(waitUntil([&] { return c.acted(); }));
        // Runs before the settle so the next tabTo starts from a closed menu or a stopped
        // recording.
        c.after();
        console->settle();
    }

    // A toast's "Undo" and the "↺ Undo" chip under the preview: reached by
    // Tab and pressed with Return.
    int undone = 0;
    // A toast with an undo action that counts, so pressing its Undo can be seen.
    root().showToast(QStringLiteral("Sound returned to the library"), [&] { ++undone; });
    ConsoleToastView& toast = inside(root().preview()).toastView();
    ASSERT_TRUE(waitUntil([&] { return toast.isVisible(); }));
    ASSERT_TRUE(tabTo(toast, "Tab"));
    console->key("Return");
    EXPECT_TRUE(waitUntil([&] { return undone == 1; }));
    VelChipButton& undo = inside(inside(root()).hintRow()).undoChip();
    ASSERT_FALSE(undo.look().disabled) << "the edits above are in the history";
    // Pressing the undo chip steps back through the edits made above, so the sections must change
    // from what they are now.
    const std::vector<SectionKind> before = sections();
    ASSERT_TRUE(tabTo(undo, "Tab"));
    console->key("Return");
    EXPECT_TRUE(waitUntil([&] { return sections() != before; }));
}

TEST_F(ContextPanelRealWindow, ExclusionsSheetPaintsAndRemovesWithItsSymbol) {
    // One exclusion, so the sheet shows exactly one remove button.
    settings.addClipboardExclusions({QStringLiteral("org.example.Gone")});
    openSection(SectionKind::clipboard);
    clickChip(section().clipboardPane()->editChip());
    ASSERT_TRUE(waitUntil([&] { return section().exclusionsSheet() != nullptr; }));
    ClipboardExclusionsSheet& sheet = *section().exclusionsSheet();
    expectPaintedOnScreen(sheet, "the exclusions sheet");
    // Reads the sheet's screen pixels through its own RealWindow; the Done button must show ink,
    // not a blank.
    RealWindow shown(sheet);
    EXPECT_TRUE(RealWindow::hasInk(shown.pixels(inside(sheet).doneButton())));
    // "Add Apps…" and "Done" stand apart.
    EXPECT_GE(inside(sheet).doneButton().geometry().left() -
                  inside(sheet).addButton().geometry().right(),
              6);

    ASSERT_EQ(inside(sheet).removeButtons().size(), 1);
    QPushButton& remove = *inside(sheet).removeButtons().front();
    // The symbol is a ring around the dash: red ink on many rows, not two.
    const QImage symbol = shown.pixels(remove);
    int inkedRows = 0;
    // Counts rows holding any clearly red pixel, red above 150 and more than 60 over green:
    // (220,60,60) counts, (200,160,160) does not; a bare dash covers few rows, a ring many.
    for (int y = 0; y < symbol.height(); ++y) {
        bool red = false;
        for (int x = 0; x < symbol.width(); ++x) {
            const QColor c = symbol.pixelColor(x, y);
            red = red || (c.red() > 150 && c.red() - c.green() > 60);
        }
        inkedRows += red;
    }
    EXPECT_GE(inkedRows, 10) << "the remove symbol is a bare dash";
    shown.screenshot("exclusions-sheet-light");

    // Removing the only exclusion must reach the saved file as an empty list.
    shown.click(remove);
    ASSERT_TRUE(
        waitUntil([&] { return savedFile().value("clipboardExcluded").toArray().isEmpty(); }));
    // With the last exclusion gone the sheet goes back to its first page; the Return after it
    // closes the sheet, as the wait below checks.
    ASSERT_TRUE(waitUntil([&] { return inside(sheet).pages().currentIndex() == 0; }));
    ASSERT_TRUE(shown.waitPainted());
    shown.key("Return");
    ASSERT_TRUE(waitUntil([&] { return section().exclusionsSheet() == nullptr; }));

    // The same sheet opened again under the eclipse theme, for the dark screenshot.
    settings.setTheme(ThemeChoice::eclipse);
    clickChip(section().clipboardPane()->editChip());
    ASSERT_TRUE(waitUntil([&] { return section().exclusionsSheet() != nullptr; }));
    expectPaintedOnScreen(*section().exclusionsSheet(), "the dark exclusions sheet");
    RealWindow(*section().exclusionsSheet()).screenshot("exclusions-sheet-dark");
}

TEST_F(ContextPanelRealWindow, CustomColourPickerPaintsAndSavesTheColour) {
    DialWidePanel& wide = panel().dialWide();
    VelSeg& theme = inside(wide).theme();
    // Custom is picked by clicking its segment; the wells appear only then.
    click(theme, theme.optionRect(theme.options().indexOf(QStringLiteral("Custom"))).center());
    ASSERT_TRUE(waitUntil([&] { return settings.settings().theme == ThemeChoice::custom; }));
    ASSERT_TRUE(waitUntil([&] { return inside(wide).surfaceWell().isVisible(); }));
    console->settle();

    // Both wells in turn: surface gets #336699, accent #cc6633.
    for (ColorWell* well : {&inside(wide).surfaceWell(), &inside(wide).accentWell()}) {
        click(*well);
        ASSERT_TRUE(waitUntil([&] { return inside(*well).picker() != nullptr; }))
            << "well at " << well->mapTo(well->window(), QPoint()).x() << ","
            << well->mapTo(well->window(), QPoint()).y() << " "
            << shot("colour-well-unopened").toStdString();
        // The picker exists only after the click; it is a real QColorDialog, checked on screen
        // like the sheet.
        QColorDialog& picker = *inside(*well).picker();
        expectPaintedOnScreen(picker, "the colour picker");
        RealWindow shown(picker);
        shown.screenshot(well == &inside(wide).surfaceWell() ? "colour-picker-surface"
                                                             : "colour-picker-accent");
        // The HTML field takes a typed colour; Return chooses it.
        QLineEdit* html = nullptr;
        // The dialog's HTML field is found as the line edit whose text begins with '#'.
        for (QLineEdit* field : picker.findChildren<QLineEdit*>())
            if (field->text().startsWith(QLatin1Char('#')))
                html = field;
        ASSERT_NE(html, nullptr);
        shown.click(*html);
        // Selecting all first makes the typed colour replace the current one.
        shown.key("ctrl+a");
        shown.type(well == &inside(wide).surfaceWell() ? "#336699" : "#cc6633");
        shown.key("Return");
        // Either the well drops its picker or the picker is hidden once the colour is accepted.
        ASSERT_TRUE(
            waitUntil([&] { return inside(*well).picker() == nullptr || !picker.isVisible(); }));
    }
    // Both colours must reach settings.json, not only the settings in memory checked below.
    ASSERT_TRUE(waitUntil([&] {
        const QJsonObject saved = savedFile();
        return saved.contains("customBase") && saved.contains("customAccent");
    }));
    // QColor::name() gives lower-case #rrggbb, matching what was typed.
    EXPECT_EQ(settings.settings().customBase.toColor().name(), QStringLiteral("#336699"));
    EXPECT_EQ(settings.settings().customAccent.toColor().name(), QStringLiteral("#cc6633"));
    ASSERT_TRUE(console->waitPainted());
    shot("context-panel-custom-colours");
}

void ContextPanelRealWindow::typeAfterWorkspaceName(QPointer<KitTextField>& field) {
    openSection(SectionKind::workspaces);
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents();
        return inside(section()).workspacesPane() &&
               inside(section()).workspacesPane()->findChild<KitTextField*>();
    }));
    // The pane may rebuild as it shows: take the field of its settled rows.
    console->settle();
    // Taken again after settling, since a rebuild while showing would leave a pointer to a deleted
    // field.
    field = inside(section()).workspacesPane()->findChild<KitTextField*>();
    ASSERT_TRUE(field);
    click(*field);
    ASSERT_TRUE(waitUntil([&] { return field && field->hasFocus(); }));
    // End puts the caret after "Desk", so the field then reads "Deskabc".
    console->key("End");
    console->type("abc");
}

TEST_F(ContextPanelRealWindow, WorkspaceNameTypedAcrossAChangeIsKeptWhole) {
    QPointer<KitTextField> field;
    typeAfterWorkspaceName(field);
    // The helper's ASSERTs return only from the helper, so a fatal failure there is checked here.
    if (HasFatalFailure())
        return;
    // A copy, an app starting, a sound change: the data source reports a change.
    workspaces->announce();
    console->settle();
    console->type("def");
    ASSERT_TRUE(field) << "the row was rebuilt under the typing";
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), QStringLiteral("Deskabcdef"));
    // Clicking the preview takes the focus, and leaving the field stores the name.
    console->click(dial(), QPointF(4, 4));
    ASSERT_TRUE(waitUntil([&] { return !workspaces->renames.empty(); }));
    EXPECT_EQ(workspaces->renames.back().second, QStringLiteral("Deskabcdef"));
    EXPECT_EQ(workspaces->saved.front().name, QStringLiteral("Deskabcdef"));
}

// Typing a workspace's name, going to another window and coming back: the
// name so far is stored, and the focus is back in the field for the rest,
// also when the workspaces changed meanwhile and the rows were built anew.
TEST_F(ContextPanelRealWindow, WorkspaceNameKeepsTheFocusAcrossAnotherWindow) {
    QPointer<KitTextField> field;
    typeAfterWorkspaceName(field);
    if (HasFatalFailure())
        return;

    // Maps another window until the console is no longer active, runs whileAway, then hides it and
    // maps the console again until it is active; ASSERTs inside return only from this lambda.
    const auto awayAndBack = [&](const std::function<void()>& whileAway) {
        QWidget other;
        other.resize(240, 120);
        RealWindow away(other);
        ASSERT_TRUE(away.map());
        ASSERT_TRUE(waitUntil([&] { return !controller->window()->isActiveWindow(); }));
        whileAway();
        other.hide();
        ASSERT_TRUE(console->map());
        ASSERT_TRUE(waitUntil([&] { return controller->window()->isActiveWindow(); }));
    };
    // Leaving the window stores the name typed so far, "Deskabc".
    awayAndBack([&] {
        ASSERT_TRUE(waitUntil([&] { return !workspaces->renames.empty(); }));
        EXPECT_EQ(workspaces->renames.back().second, QStringLiteral("Deskabc"));
    });
    ASSERT_TRUE(field) << "the rows were built again for a name they already show";
    // The field survived, and returning to the window gives it the focus again.
    ASSERT_TRUE(waitUntil([&] { return field && field->hasFocus(); }));
    console->type("de");

    awayAndBack([&] {
        // A changed window count is a real change, so the rows are rebuilt; the deferred deletes
        // are flushed so the old field is gone and the QPointer clears.
        workspaces->saved.front().windowCount = 7;
        workspaces->announce();
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !field;
        })) << "a real change builds the rows anew";
    });
    KitTextField* now = nullptr;
    // The new field must hold the focus again with the text typed so far: "Deskabc" + "de" + "f"
    // gives "Deskabcdef".
    ASSERT_TRUE(waitUntil([&] {
        now = inside(section()).workspacesPane()->findChild<KitTextField*>();
        return now && now->hasFocus();
    })) << "the focus is at "
        << QApplication::focusWidget();
    console->type("f");
    EXPECT_EQ(now->text(), QStringLiteral("Deskabcdef"));
    // The focus must not have fallen back to the preview dial.
    EXPECT_NE(QApplication::focusWidget(), &dial());
}

TEST_F(ContextPanelRealWindow, LongTextsFitTheSlimColumn) {
    openSection(SectionKind::workspaces);
    // A name too long for the slim column.
    workspaces->saved.front().name =
        QStringLiteral("A workspace with a name much longer than the panel is wide");
    workspaces->announce();
    KitTextField* field = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents();
        field = inside(section()).workspacesPane()->findChild<KitTextField*>();
        return field && field->text().startsWith(QStringLiteral("A workspace"));
    }));
    // shownText is what the field draws and ends in an ellipsis, while text keeps the full name.
    EXPECT_TRUE(field->shownText().endsWith(QChar(0x2026))) << field->shownText().toStdString();
    console->screenshot("workspaces-long-name");

    // Back to the dial-wide panel: the section's fan folds.
    ASSERT_TRUE(dial().state().submenuSection().has_value());
    clickChip(*inside(section()).backChip());
    ASSERT_TRUE(waitUntil([&] { return !root().model().selection().has_value(); }));
    EXPECT_FALSE(dial().state().submenuSection().has_value());

    DialWidePanel& wide = panel().dialWide();
    VelAdvanced& advanced = wide.advanced();
    click(advanced, advanced.headerRect().center());
    ASSERT_TRUE(waitUntil([&] { return advanced.isOpen(); }));
    // Its content fades in on the console's clock.
    scheduler.advance(std::chrono::seconds(1));
    const std::pair<VelToggleRow*, QString> rows[] = {
        {&inside(wide).alwaysOpaque(), "Forces Matte; Reduce Transparency also enforces this"},
        {&inside(inside(wide).updates()).installRow(),
         "Silent download, installs on quit — see what's new after"}};
    // Each row is scrolled into view first, so its width and layout are the ones shown.
    for (const auto& [row, caption] : rows) {
        panel().scrollArea().ensureWidgetVisible(row);
        QCoreApplication::processEvents();
        const KitLabelColumn& label = *row->findChild<KitLabelColumn*>();
        // Caption lines at the label's current width, joined with spaces, must give back the whole
        // caption: wrapped, never elided.
        const QStringList lines = label.captionLines(label.width());
        EXPECT_EQ(lines.join(QLatin1Char(' ')), caption) << "elided at " << label.width();
        // The height laid out must be at least what the wrapped lines need, so none is clipped.
        EXPECT_GE(label.height(), label.heightForWidth(label.width()));
        // The open box may still be growing the scroll area's content under load: scroll
        // again until the row is really on screen.
        EXPECT_TRUE(waitUntil([&] {
            panel().scrollArea().ensureWidgetVisible(row);
            return RealWindow::hasInk(console->pixels(label));
        })) << caption.toStdString()
            << " at " << label.mapTo(label.window(), QPoint()).y() << " "
            << console->screenshot("caption-unseen").toStdString();
    }
    shot("context-panel-advanced-light");
    // The same open panel in the eclipse theme for the dark shot.
    settings.setTheme(ThemeChoice::eclipse);
    ASSERT_TRUE(console->waitPainted());
    QCoreApplication::processEvents();
    shot("context-panel-advanced-dark");
}

} // namespace
} // namespace vellaro
