/*
 * Tests ConsoleWindowFrame's appearance, placement and closing against a temporary settings folder
 * and a fake desktop appearance. Each test builds frames through the fixture, which keeps frame
 * geometry in Defaults under the name TestWindow, so a value written there is what the next frame
 * reads. The checks cover following theme and desktop scheme changes, one palChanged per real
 * change, opening centred at its size, and fitting a frame into a screen's free area. They also
 * cover which stored frames are accepted, saving on close, and which Escape presses close the
 * window.
 */
#include "ui/ConsoleWindowFrame.h"
#include "model/WindowAppearance.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/session/Notifications.h"
#include "support/FakeAppearance.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Members are built in declaration order: the folder exists before the settings store and the
// defaults file that live in it.
struct FrameTest : ::testing::Test {
    QTemporaryDir folder;
    Notifications notifications;
    SettingsStore settings{folder.path(), notifications};
    test::FakeAppearance appearance;
    Defaults defaults{folder.path() + "/defaults.ini"};

    // TestWindow is the key under which the frame's geometry is kept in defaults; 960x620 is its
    // opening size and 900x580 its minimum.
    std::unique_ptr<ConsoleWindowFrame> makeFrame() {
        return std::make_unique<ConsoleWindowFrame>(
            ConsoleWindowFrame::Services{settings, appearance, defaults},
            ConsoleWindowFrame::Look{"Vellaro", "TestWindow", {960, 620}, {900, 580}});
    }
    // The primary screen is the reference for centring and for stored frames, which must land on a
    // screen.
    QRect screen() const { return QGuiApplication::primaryScreen()->geometry(); }
};

TEST_F(FrameTest, FollowsTheThemeAndTheDesktopAlsoWhileHidden) {
    auto frame = makeFrame();
    EXPECT_EQ(frame->pal(), Pal::light());

    // The frame was never presented, yet its scheme, its pal and its Qt palette follow the theme
    // at once.
    settings.setTheme(ThemeChoice::eclipse);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frame->scheme(), ColorScheme::dark);
    EXPECT_EQ(frame->pal(), Pal::dark());
    EXPECT_EQ(frame->palette().color(QPalette::Window), Pal::dark().bgTop);

    settings.setTheme(ThemeChoice::system);
    // With the system theme the scheme comes from the fake appearance, which stays light until it
    // announces dark.
    EXPECT_EQ(frame->scheme(), ColorScheme::light);
    appearance.announce(ColorScheme::dark);
    EXPECT_EQ(frame->scheme(), ColorScheme::dark);

    // Gone with its window: later changes reach no removed observer.
    frame.reset();
    // These changes arrive after the frame is destroyed; the test passes by reaching its end
    // without touching the removed observers.
    settings.setTheme(ThemeChoice::pearl);
    appearance.announce(ColorScheme::light);
}

TEST_F(FrameTest, OneAppearanceStepPerSettingsChange) {
    auto frame = makeFrame();
    QSignalSpy changes(frame.get(), &ConsoleWindowFrame::palChanged);
    // Presenting twice and choosing the same theme twice must add up to exactly one palChanged, so
    // neither a repeated present nor a theme equal to the current one emits.
    frame->present();
    frame->present();
    settings.setTheme(ThemeChoice::charcoal);
    settings.setTheme(ThemeChoice::charcoal);
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(FrameTest, OpensCentredAtItsSizeWithoutMinimiseButton) {
    auto frame = makeFrame();
    EXPECT_EQ(frame->size(), QSize(960, 620));
    // With nothing kept under TestWindow, the frame is centred on the primary screen.
    EXPECT_EQ(frame->geometry().center(), screen().center());
    EXPECT_EQ(frame->minimumSize(), QSize(900, 580));
    // Minimise is removed while maximise and close stay.
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowCloseButtonHint);
}

// A frame is moved and shrunk into the room a screen leaves it, never below
// its minimum; the rooms here are screens at 125 % less their panels and a
// title bar.
TEST(FittedFrame, KeepsAFrameWithinItsRoom) {
    // Each room's top already leaves the title bar allowance, so a frame's top edge leaves space
    // for its title bar.
    const int title = ConsoleWindowFrame::titleBarAllowance;
    // 1366x768 is 1092x614 points, with a 27-point top bar.
    const QRect room1366(0, 27 + title, 1092, 587 - title);
    // 1280x720 is 1024x576 points, with a 44-point panel below.
    const QRect room1280(0, title, 1024, 532 - title);
    struct Case {
        const char* name;
        QRect room, frame;
        QSize minimum;
        QRect expected;
    };
    // Worked case: the fourth frame is 1200 wide at y 60 and 400 tall, in a room 1024 wide whose
    // bottom is 532. It is shrunk to width 1024 at x 0, grown to the minimum height 480, then
    // moved up to y 532 - 480 = 52. In the last case the minimum width 900 wins over the room's
    // 800, while the height 620 shrinks to 600.
    const Case cases[] = {
        {"fits as it is", QRect(0, 0, 1440, 900), QRect(240, 140, 960, 620), QSize(900, 480),
         QRect(240, 140, 960, 620)},
        {"1366x768, taller than the screen", room1366, QRect(66, -3, 960, 620), QSize(900, 480),
         QRect(66, 27 + title, 960, 587 - title)},
        {"1280x720, off the bottom", room1280, QRect(32, 100, 960, 620), QSize(900, 480),
         QRect(32, title, 960, 532 - title)},
        {"from a larger screen, off the right", room1280, QRect(400, 60, 1200, 400),
         QSize(900, 480), QRect(0, 52, 1024, 480)},
        {"minimum larger than the room", QRect(0, 0, 800, 600), QRect(-50, -50, 960, 620),
         QSize(900, 580), QRect(0, 0, 900, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConsoleWindowFrame::fittedFrame(c.frame, c.minimum, c.room), c.expected);
    }
}

TEST_F(FrameTest, SavedFramesOnScreenAreRestoredOthersIgnored) {
    // Its top-left is 30 and 40 points inside the primary screen, so the frame lies on that
    // screen.
    const QRect onScreen(screen().x() + 30, screen().y() + 40, 1000, 700);
    struct Case {
        const char* name;
        QString stored;
        std::optional<QRect> expected;
    } cases[] = {
        {"on screen", FrameAutosave::format(onScreen), onScreen},
        {"off every screen", "-9000 -9000 960 620", std::nullopt},
        {"garbage", "wide and tall", std::nullopt},
        {"empty size", "10 10 0 620", std::nullopt},
        {"sums beyond an int", "1 2000000040 4 2000000004", std::nullopt},
        {"a left edge that wraps", "2147483600 0 100 500", std::nullopt},
        {"a top that wraps", "100 2147483000 900 2000", std::nullopt},
        {"beyond X's coordinates", "40000 40 900 600", std::nullopt},
        {"the top above the screen",
         FrameAutosave::format(onScreen.translated(0, -onScreen.y() + screen().y() - 100)),
         std::nullopt},
    };
    // Each rejected value leaves the frame centred as if nothing were kept. "sums beyond an int"
    // puts y plus height past 2147483647, and "beyond X's coordinates" puts x past 32767, the
    // largest X coordinate.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites the previous case's value, so each frame reads only its own case.
        defaults.setValue("TestWindow", c.stored);
        auto frame = makeFrame();
        if (c.expected)
            EXPECT_EQ(frame->geometry(), *c.expected);
        else
            EXPECT_EQ(frame->geometry().center(), screen().center());
    }
}

TEST_F(FrameTest, HidingSavesTheFrameForTheNextWindow) {
    {
        auto frame = makeFrame();
        frame->present();
        frame->setGeometry(screen().x() + 20, screen().y() + 30, 910, 600);
        // Closing hides the frame and stores its geometry; the inner scope then destroys it before
        // the next frame reads the kept value.
        frame->close();
        EXPECT_FALSE(frame->isVisible());
    }
    auto next = makeFrame();
    EXPECT_EQ(next->geometry(), QRect(screen().x() + 20, screen().y() + 30, 910, 600));
}

// Escape that no control inside took closes the window, as its close button
// does, once the text field in focus holds no text; Escape with a modifier,
// or one a control used, leaves it open.
TEST_F(FrameTest, EscapeNoControlTookClosesTheWindow) {
    // Takes Escape for itself, as an open menu or a recorder does.
    struct EscapeTaker : QWidget {
        using QWidget::QWidget;
        // Accepting the key press keeps Escape from reaching the frame.
        void keyPressEvent(QKeyEvent* event) override { event->setAccepted(true); }
    };
    const struct {
        const char* what;
        bool focusTakesEscape;
        const char* typed;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } cases[] = {
        {"an empty text field", false, "", Qt::NoModifier, true},
        {"a text field holding a search: cleared first", false, "clip", Qt::NoModifier, false},
        {"shift escape", false, "", Qt::ShiftModifier, false},
        {"a control that took it", true, "", Qt::NoModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto frame = makeFrame();
        // With focusTakesEscape there is no text field and the focus goes to an EscapeTaker; both
        // widgets are children of the frame and are destroyed with it.
        auto* field = c.focusTakesEscape ? nullptr : new QLineEdit(frame.get());
        QWidget* focus = field ? static_cast<QWidget*>(field) : new EscapeTaker(frame.get());
        focus->setFocusPolicy(Qt::StrongFocus);
        frame->present();
        focus->setFocus();
        // Typing goes into the field before Escape, so in the "clip" case the first Escape finds
        // text to clear.
        if (field)
            QTest::keyClicks(field, c.typed);
        QTest::keyClick(focus, Qt::Key_Escape, c.modifiers);
        EXPECT_EQ(frame->isVisible(), !c.closes);
        // The checks below run only for a field whose frame is still open after the first Escape:
        // the search case and the shift case.
        if (!field || !frame->isVisible())
            continue;
        // Without a modifier the first Escape cleared the field; with shift the field keeps what
        // was typed.
        EXPECT_EQ(field->text(), c.modifiers == Qt::NoModifier ? "" : c.typed);
        // The field is empty now: the next Escape closes as on an empty one.
        QTest::keyClick(focus, Qt::Key_Escape, c.modifiers);
        // The second Escape closes only when unmodified; shift keeps the frame open again.
        EXPECT_EQ(frame->isVisible(), c.modifiers != Qt::NoModifier);
    }
}

} // namespace
} // namespace vellaro
