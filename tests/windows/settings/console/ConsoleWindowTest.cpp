/*
 * Tests the settings console window through the fixture: it is built on first show and reused
 * afterwards, its size, centring and minimum fit a small screen, it follows theme changes made
 * while it is closed, it restores a saved frame that lies on a screen, and it follows settings
 * changed elsewhere. Further tests cover the preview frame while shown and hidden, and a
 * plugged-in context panel that hears changes and keeps its own Ctrl+Z. Each test gets a fresh
 * fixture and calls open() before it touches any widget.
 */
#include "ConsoleWindowFixture.h"

#include "platform/keptfiles/FrameAutosave.h"
#include "ui/VelChipButton.h"
#include "windows/settings/console/ConsoleHintRowTestAccess.h"
#include "windows/settings/console/ConsoleRootViewTestAccess.h"
#include "windows/settings/panel/ContextPanelView.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

struct WindowTest : ::testing::Test, test::ConsoleWindowFixture {
    // The primary screen's geometry, the reference for the centring checks.
    QRect screen() const { return QGuiApplication::primaryScreen()->geometry(); }
};

TEST_F(WindowTest, FirstShowBuildsTheWindowLaterShowsBringItBack) {
    // The controller has made no window before the first show.
    EXPECT_EQ(controller->window(), nullptr);
    open();
    ConsoleWindowFrame* window = controller->window();
    ConsoleRootView* root = controller->root();
    RadialMenuView* dial = &this->dial();
    EXPECT_EQ(window->windowTitle(), "Vellaro");
    EXPECT_EQ(window->size(), QSize(960, 620));
    // Centred to within 4 points as a Manhattan distance, which allows for rounding.
    EXPECT_LE((window->geometry().center() - screen().center()).manhattanLength(), 4);
    EXPECT_EQ(window->minimumSize(), QSize(900, 480));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window->isActiveWindow());

    // A selection made before closing must still be there after the window comes back.
    model().setSelection(SectionKind::files);
    window->close();
    EXPECT_FALSE(window->isVisible());
    // Minimising after closing checks that open() also restores a minimised window.
    window->showMinimized();
    // The spy starts before the repeated opens, so it counts only palette changes from here on.
    QSignalSpy looks(window, &ConsoleWindowFrame::palChanged);
    open();
    // A second open must reuse the window, root and dial rather than build new ones.
    open();
    EXPECT_EQ(controller->window(), window);
    EXPECT_EQ(controller->root(), root);
    EXPECT_EQ(&this->dial(), dial);
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(model().selection(), SectionKind::files) << "the console keeps its state";

    // One observer, however often it was shown.
    settings.setTheme(ThemeChoice::charcoal);
    // One theme change gives exactly one palette change, so the repeated opens added no further
    // observers.
    EXPECT_EQ(looks.size(), 1);
}

// At its smallest the console fits a 1280x720 screen at 125 % (1024x576
// points) above a 44-point panel, title bar included, and shows its content
// whole there: the Undo row stays in the window.
TEST_F(WindowTest, SmallestSizeFitsA1280x720ScreenAt125Percent) {
    open();
    ConsoleWindowFrame& window = *controller->window();
    // 1024x576 points less the 44-point panel leaves 532 points of height.
    const QRect available(0, 0, 1024, 532);
    const QSize least = window.minimumSize();
    EXPECT_LE(least.width(), available.width());
    // The height check adds titleBarAllowance, so the title bar counts against the available
    // height as well.
    EXPECT_LE(least.height() + ConsoleWindowFrame::titleBarAllowance, available.height());
    window.resize(least);
    QCoreApplication::processEvents();
    // The minimum height must cover what the root view's layout asks for, or content would be cut
    // off.
    EXPECT_GE(least.height(), root().minimumSizeHint().height());
    // Two test-access steps: the root's access gives its hint row, and the hint row's access gives
    // the Undo chip.
    const QWidget& undo = inside(inside(root()).hintRow()).undoChip();
    ASSERT_TRUE(undo.isVisible());
    // The chip's rectangle, mapped into window coordinates, must lie wholly inside the window.
    EXPECT_TRUE(window.rect().contains(QRect(undo.mapTo(&window, QPoint()), undo.size())));
}

TEST_F(WindowTest, ThemeChangedWhileClosedOpensInItsLook) {
    open();
    controller->window()->close();
    // The theme is changed while the window is closed; the checks below show the palettes follow
    // it at once, before any reopen.
    settings.setTheme(ThemeChoice::eclipse);
    EXPECT_EQ(controller->window()->scheme(), ColorScheme::dark);
    EXPECT_EQ(root().pal(), Pal::dark());
    EXPECT_EQ(root().preview().pal(), Pal::dark());
    open();
    // After reopening, the window's own QPalette carries the dark palette's top background colour.
    EXPECT_EQ(controller->window()->palette().color(QPalette::Window), Pal::dark().bgTop);

    // With the system theme, the look follows whatever scheme the desktop announces, in both
    // directions.
    settings.setTheme(ThemeChoice::system);
    appearance.announce(ColorScheme::dark);
    EXPECT_EQ(root().pal(), Pal::dark());
    appearance.announce(ColorScheme::light);
    EXPECT_EQ(root().pal(), Pal::light());
}

TEST_F(WindowTest, OpensAtTheSavedFrameWhenItIsOnAScreen) {
    // Offset from the screen's origin, so the saved frame lies on that screen.
    const QRect saved(screen().x() + 40, screen().y() + 30, 1000, 700);
    defaults.setValue(SettingsWindowController::frameName, FrameAutosave::format(saved));
    open();
    EXPECT_EQ(controller->window()->geometry(), saved);

    // A frame far off every screen is not used, and the new controller centres the window instead.
    defaults.setValue(SettingsWindowController::frameName, "-8000 -8000 1000 700");
    controller = std::make_unique<SettingsWindowController>(controllerServices());
    open();
    EXPECT_LE((controller->window()->geometry().center() - screen().center()).manhattanLength(), 4);
}

TEST_F(WindowTest, ChangesMadeElsewhereShowAtOnce) {
    open();
    // Settings are changed straight through the store, not through the console, and the dial
    // follows immediately.
    settings.setCustomSections({SectionKind::sound, SectionKind::apps, SectionKind::files});
    EXPECT_EQ(dial().sections(), (std::vector<SectionKind>{SectionKind::sound, SectionKind::apps,
                                                           SectionKind::files}));
    // Hidden, the preview catches up once when shown again.
    controller->window()->close();
    // A change made while the window is hidden shows up on the next open.
    settings.setCustomSections({SectionKind::windows, SectionKind::apps});
    open();
    EXPECT_EQ(dial().sections(),
              (std::vector<SectionKind>{SectionKind::windows, SectionKind::apps}));
}

TEST_F(WindowTest, PreviewFrameIsLiveAndEmptyWhileHidden) {
    open();
    const QRectF frame = inside(root()).previewFrame();
    // 384x384 at the default window size, inside the root view.
    EXPECT_EQ(frame.size(), QSizeF(384, 384));
    EXPECT_TRUE(root().rect().contains(frame.toRect()));
    controller->window()->resize(1200, 800);
    QCoreApplication::processEvents();
    // The frame is recomputed when the window is resized.
    EXPECT_NE(inside(root()).previewFrame(), frame);
    controller->window()->close();
    // Closing the window leaves the frame empty.
    EXPECT_TRUE(inside(root()).previewFrame().isEmpty());
}

// A stand-in for the context panel: a text field, and what it was told.
class RecordingPanel final : public ContextPanelView {
public:
    // Parented to the panel, so Qt deletes the field along with it.
    QLineEdit* field = new QLineEdit(this);
    Pal pal;
    int settingsChanges = 0, selectionChanges = 0;
    // The layout is created on this panel and owned by it; it only gives the field a place.
    RecordingPanel() { (new QVBoxLayout(this))->addWidget(field); }
    void setPal(const Pal& p) override { pal = p; }
    void settingsChanged() override { ++settingsChanges; }
    void selectionChanged() override { ++selectionChanges; }
};

TEST_F(WindowTest, PanelHearsChangesAndItsTextFieldKeepsControlZ) {
    open();
    auto* panel = new RecordingPanel;
    root().setContextPanel(panel);
    // The root gives the panel its fixed panelWidth.
    EXPECT_EQ(panel->width(), ConsoleRootView::panelWidth);
    settings.setTheme(ThemeChoice::eclipse);
    EXPECT_EQ(panel->pal, Pal::dark());
    // At least one notification, since a theme change may announce more than once.
    EXPECT_GE(panel->settingsChanges, 1);
    root().setSelection(SectionKind::apps);
    // Exactly one selection change reaches the panel.
    EXPECT_EQ(panel->selectionChanges, 1);
    EXPECT_EQ(root().coordinateRoot(), &root());

    // A single arrangement change records one undo step.
    settings.setCustomSections({SectionKind::apps, SectionKind::files});
    ASSERT_EQ(model().arrangementHistory().size(), 1u);
    panel->field->setFocus();
    QTest::keyClicks(panel->field, "abc");
    // Ctrl+Z while the field has focus goes to the field and clears the typed text.
    QTest::keyClick(panel->field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(panel->field->text(), "");
    EXPECT_EQ(model().arrangementHistory().size(), 1u) << "the field's undo, not the dial's";
    dial().setFocus();
    QTest::keyClick(&dial(), Qt::Key_Z, Qt::ControlModifier);
    // With the dial focused, the same keys pop the arrangement step.
    EXPECT_TRUE(model().arrangementHistory().empty());
}

} // namespace
} // namespace vellaro
