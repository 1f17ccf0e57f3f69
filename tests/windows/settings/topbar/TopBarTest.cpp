/*
 * Drives the console's top bar through its two trigger recorders, the hot key chip and the mouse
 * chip, and checks what each registers, stores and reports. The fixture opens the console. Each
 * test clicks chips, sends key or mouse events to the dial view, then reads the bar's private
 * state through `inside(bar())`. It also reads the fixture's fakes: `triggers` logs suspend,
 * register and resume calls and can return refusals, `keyboard` records grabs and holds, `buttons`
 * feeds presses from elsewhere in the session, and `settings` writes the stored file. Tests call
 * `triggers.take()` just before the step under check, so the next take holds only that step's
 * calls.
 */
#include "windows/settings/console/ConsoleWindowFixture.h"

#include "model/EffectiveSections.h"
#include "platform/input/HotKeyGrabber.h"
#include "platform/keptfiles/KeptSaverTestAccess.h"
#include "ui/VelChipButton.h"
#include "windows/settings/topbar/HotKeyCapture.h"
#include "windows/settings/topbar/TopBar.h"
#include "windows/settings/topbar/TopBarTestAccess.h"
#include "windows/settings/topbar/TopBarText.h"
#include "windows/settings/topbar/TopBarTextTestAccess.h"

#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

// X modifier state bits.
constexpr std::uint32_t xShift = 0x01, xControl = 0x04, xAlt = 0x08;

struct TopBarTest : ::testing::Test, test::ConsoleWindowFixture {
    TopBarTest() {
        open();
        // Opening the console may already log trigger calls; reading them off here keeps every
        // expected list to the test's own steps.
        triggers.take();
    }

    // Dereferences the first TopBar found under the console's root, so it relies on the console
    // being open, which the constructor ensures.
    TopBar& bar() const { return *root().findChild<TopBar*>(); }
    // Aims at the centre of `chipRect()`, the chip's drawn area, rather than the centre of the
    // whole widget.
    void clickChip(VelChipButton& chip) { click(chip, chip.chipRect().center()); }
    QByteArray settingsFile() const {
        // A stored change counts only once the saver has answered. The expectation marks the test
        // failed but still lets the read go on.
        EXPECT_TRUE(KeptSaverTestAccess::settled(settings)) << "the save answered";
        QFile file(settings.filePath());
        // A file that cannot be opened reads as empty, so two such reads compare equal.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A key press as the X connection reports it, sent to the focused view.
    void press(int qtKey, std::uint32_t keycode, std::uint32_t xState) {
        // Qt's key with no Qt modifiers, the X keycode as native scan code and the X state bits as
        // native modifiers. With the Qt modifiers left empty, each case checks what the bar makes
        // of the native fields.
        QKeyEvent event(QEvent::KeyPress, qtKey, Qt::NoModifier, keycode, 0, xState);
        // Delivered straight to the dial, not typed through the window as the Ctrl+Z test does.
        QCoreApplication::sendEvent(&dial(), &event);
    }
    // A mouse press and release over a view of the console.
    bool otherButtonReached(Qt::MouseButton button) {
        // Watches the dial's events; any press or release that arrives sets `seen`.
        struct Spy : QObject {
            bool seen = false;
            bool eventFilter(QObject*, QEvent* e) override {
                seen |= e->type() == QEvent::MouseButtonPress ||
                        e->type() == QEvent::MouseButtonRelease;
                // Returning false passes the event on, so the spy only observes and never changes
                // what the dial gets.
                return false;
            }
        } spy;
        dial().installEventFilter(&spy);
        mouse(dial(), QEvent::MouseButtonPress, core(), button);
        mouse(dial(), QEvent::MouseButtonRelease, core(), button);
        // Pending events run while the filter is still on, so anything the press or release posted
        // is seen as well.
        QCoreApplication::processEvents();
        // Removed before `spy` leaves scope, so the dial keeps no filter pointing at a destroyed
        // object.
        dial().removeEventFilter(&spy);
        return spy.seen;
    }
};

TEST_F(TopBarTest, RecordedKeysAreRegisteredBeforeTheyAreStored) {
    // One key press per case: the status the fake registration returns, the calls expected, the
    // hint, whether recording goes on and the chip's label.
    struct Case {
        const char* what;
        int qtKey;
        std::uint32_t keycode, state;
        std::int32_t status;
        QStringList calls;
        QString message;
        bool stillRecording;
        QString chip;
    };
    const QString typing = "Include Ctrl, Alt or Super so normal typing keeps working";
    // Cases run in order on one bar and share its state. A refusal leaves recording on for the
    // next case. The last accepted case, Shift+Ctrl+1, is what the checks after the loop read. Its
    // Qt key is Key_Exclam, yet the chip names the 1 key, so the label follows the keycode rather
    // than the shifted character.
    const Case cases[] = {
        {"alt alone", Qt::Key_Alt, 64, 0, 0, {}, "", true, "Press keys…"},
        {"shift A", Qt::Key_A, 38, xShift, 0, {}, typing, true, "Press keys…"},
        {"F5 alone", Qt::Key_F5, 71, 0, 0, {}, typing, true, "Press keys…"},
        {"no Mac key",
         Qt::Key_Print,
         107,
         xControl,
         0,
         {},
         "That key can't be part of a shortcut; try a letter, a digit or an F key",
         true,
         "Press keys…"},
        {"taken",
         Qt::Key_K,
         45,
         xControl | xAlt,
         -9878,
         {"register 40/6144"},
         "That shortcut is already used by another app",
         true,
         "Press keys…"},
        {"refused",
         Qt::Key_K,
         45,
         xControl | xAlt,
         -9868,
         {"register 40/6144"},
         "Your desktop refused that shortcut; try another",
         true,
         "Press keys…"},
        {"control option K",
         Qt::Key_K,
         45,
         xControl | xAlt,
         0,
         {"register 40/6144", "resume hot key"},
         "",
         false,
         "Ctrl+Alt+K"},
        {"shift control 1 is the 1 key",
         Qt::Key_Exclam,
         10,
         xShift | xControl,
         0,
         {"register 18/4608", "resume hot key"},
         "",
         false,
         "Shift+Ctrl+1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A click is needed only after an accepted shortcut has ended recording; clicking while a
        // recorder still runs would end it instead, as the next test shows.
        if (!inside(bar()).isRecording())
            clickChip(inside(bar()).hotKeyChip());
        ASSERT_TRUE(inside(bar()).isRecording());
        // Drops the suspend call logged by starting the recording, so `calls` lists only what the
        // key press causes.
        triggers.take();
        // Set after draining and before the press: the next registration the fake makes returns
        // this status. With 0 the accepted cases go on to resume.
        triggers.nextStatus = c.status;
        const QByteArray before = settingsFile();
        press(c.qtKey, c.keycode, c.state);
        // Modifier-only keys, Shift+A, a bare F5 and the no Mac key case are refused before any
        // registration, so their list is empty. "taken" and "refused" log `register` but no
        // resume. Only an accepted shortcut adds `resume hot key` and ends the recording.
        EXPECT_EQ(triggers.take(), c.calls);
        EXPECT_EQ(inside(bar()).message().value_or(""), c.message);
        EXPECT_EQ(inside(bar()).isRecording(), c.stillRecording);
        EXPECT_EQ(inside(bar()).hotKeyChip().look().label, c.chip);
        // For "taken", stillRecording is true, so the file must be unchanged even though
        // registration was tried.
        EXPECT_EQ(settingsFile() != before, !c.stillRecording);
    }
    // The stored code and modifiers are the two numbers of the last accepted `register 18/4608`
    // call.
    EXPECT_EQ(model().settings().hotKeyCode, 18);
    EXPECT_EQ(model().settings().hotKeyModifiers, 4608);
    EXPECT_EQ(model().settings().hotKeyDisplay, "⌃⇧1");
}

TEST_F(TopBarTest, WhileRecordingControlZIsRecordedNotUndone) {
    // The last built-in preset changes the sections, which gives Ctrl+Z something to undo; the
    // assertion guards that it did.
    model().applyPreset(DialPreset::builtIns().back());
    const std::vector<SectionKind> applied = effectiveSections(settings.settings());
    ASSERT_NE(applied, standardSections());
    clickChip(inside(bar()).hotKeyChip());
    // Through the shortcut map, as typed keys go.
    QTest::keyClick(controller->window(), Qt::Key_Z, Qt::ControlModifier);
    // While recording, Ctrl+Z goes to the recorder instead of undo. The recorder refuses it with
    // the needs-modifier hint and keeps going.
    EXPECT_EQ(effectiveSections(settings.settings()), applied);
    EXPECT_EQ(inside(bar()).message(), "Include Ctrl, Alt or Super so normal typing keeps working");
    EXPECT_TRUE(inside(bar()).isRecording());
    // Once recording ended, Ctrl+Z undoes again.
    clickChip(inside(bar()).hotKeyChip());
    QTest::keyClick(controller->window(), Qt::Key_Z, Qt::ControlModifier);
    // With no recorder running, the same keys undo the preset back to the standard sections.
    EXPECT_EQ(effectiveSections(settings.settings()), standardSections());
}

TEST_F(TopBarTest, RecordingHoldsTheKeyboardAndTheDialsOwnKey) {
    clickChip(inside(bar()).hotKeyChip());
    // Starting a recording suspends the stored hot key and holds the keyboard for the console's
    // window. No hint shows until a key is pressed.
    EXPECT_EQ(triggers.take(), QStringList{"suspend hot key"});
    EXPECT_EQ(keyboard.heldWindow, controller->window()->winId());
    EXPECT_EQ(inside(bar()).message(), std::nullopt);

    // The dial took the keyboard while it showed: ours is taken again.
    const int grabs = keyboard.grabs;
    // Each overlay-hide notice during a recording means one more keyboard grab.
    notifications.post("vellaroOverlayDidHide");
    EXPECT_EQ(keyboard.grabs, grabs + 1);

    // A second click ends the recording without storing anything.
    const QByteArray before = settingsFile();
    clickChip(inside(bar()).hotKeyChip());
    EXPECT_EQ(triggers.take(), QStringList{"resume hot key"});
    EXPECT_EQ(keyboard.heldWindow, std::nullopt);
    EXPECT_EQ(settingsFile(), before);
    // The label still names the stored shortcut, since the cancelled recording changed nothing.
    EXPECT_EQ(inside(bar()).hotKeyChip().look().label, "Ctrl+Alt+Space");

    // Hiding the console ends the recording too, and gives back the hot key
    // and the keyboard; the console opens again idle.
    clickChip(inside(bar()).hotKeyChip());
    EXPECT_EQ(triggers.take(), QStringList{"suspend hot key"});
    controller->window()->hide();
    EXPECT_EQ(triggers.take(), QStringList{"resume hot key"});
    EXPECT_EQ(keyboard.heldWindow, std::nullopt);
    EXPECT_FALSE(inside(bar()).isRecording());
    // Reopening must not bring the recording back: no keyboard hold, the same label and an
    // untouched file.
    open();
    EXPECT_EQ(keyboard.heldWindow, std::nullopt);
    EXPECT_EQ(inside(bar()).hotKeyChip().look().label, "Ctrl+Alt+Space");
    EXPECT_EQ(settingsFile(), before);
}

// Escape ends a recorder and keeps the stored trigger; a chip stays where it
// was clicked, so a second click there stops its recorder too.
TEST_F(TopBarTest, EscapeEndsEitherRecorderWhereItsChipStays) {
    // A stored mouse trigger of 3; the last check in each case confirms that Escape never clears
    // it.
    settings.setMouseTriggerButton(3);
    struct Case {
        const char* what;
        bool hotKey, mouse;
        std::uint32_t state;
        QStringList calls;
        bool recordingAfter;
    };
    // "both" starts both recorders. One Escape ends both, logging the suspends in click order and
    // then both resumes.
    const Case cases[] = {
        {"hot key", true, false, 0, {"suspend hot key", "resume hot key"}, false},
        {"hot key, shift escape",
         true,
         false,
         xShift,
         {"suspend hot key", "resume hot key"},
         false},
        {"mouse", false, true, 0, {"suspend mouse", "resume mouse"}, false},
        {"both",
         true,
         true,
         0,
         {"suspend hot key", "suspend mouse", "resume hot key", "resume mouse"},
         false},
        // Ctrl+Escape is a shortcut like any other: it is tried, not a way out.
        {"hot key, control escape",
         true,
         false,
         xControl,
         {"suspend hot key", "register 53/4096", "resume hot key"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KeyStroke before{
            model().settings().hotKeyCode, model().settings().hotKeyModifiers, {}};
        QWidget& window = *controller->window();
        // The chip's rectangle in window coordinates after pending layout has run. Comparing it
        // before and after the click shows whether starting a recorder moved the chip.
        const auto place = [&window](VelChipButton& chip) {
            QCoreApplication::processEvents(); // the layout follows the labels
            return QRect(chip.mapTo(&window, QPoint(0, 0)), chip.size());
        };
        const QRect hotKeyAt = place(inside(bar()).hotKeyChip()),
                    mouseAt = place(inside(bar()).mouseChip());
        triggers.take();
        if (c.hotKey)
            clickChip(inside(bar()).hotKeyChip());
        if (c.mouse)
            clickChip(inside(bar()).mouseChip());
        EXPECT_EQ(place(inside(bar()).hotKeyChip()), hotKeyAt);
        EXPECT_EQ(place(inside(bar()).mouseChip()), mouseAt);

        // Escape with the case's X bits. Plain and Shift+Escape end recording without registering.
        // Ctrl+Escape logs `register 53/4096`, is accepted and ends the recording.
        press(Qt::Key_Escape, 9, c.state);
        EXPECT_EQ(triggers.take(), c.calls);
        EXPECT_EQ(inside(bar()).isRecording(), c.recordingAfter);
        EXPECT_FALSE(inside(bar()).isMouseRecording());
        EXPECT_FALSE(buttons.watching);
        EXPECT_EQ(keyboard.heldWindow, std::nullopt);
        EXPECT_TRUE(window.isVisible()) << "Escape ended the recorder, not the console";
        // Only the Ctrl+Escape case stores a new key and relabels the chip, so the unchanged-key
        // and unmoved-chip checks skip it.
        if (c.state != xControl) {
            EXPECT_EQ(model().settings().hotKeyCode, before.keyCode);
            EXPECT_EQ(model().settings().hotKeyModifiers, before.modifiers);
            EXPECT_EQ(place(inside(bar()).hotKeyChip()), hotKeyAt);
        }
        EXPECT_EQ(model().settings().mouseTriggerButton, 3);
    }
}

// Every refusal in words, never a bare status number.
TEST(HotKeyCapture, EveryRefusalIsSaidInWords) {
    // -1 stands for a status without text of its own; it gets the desktop-refused wording.
    const std::pair<std::int32_t, const char*> cases[] = {
        {HotKeyGrabber::statusKeyTaken, "That shortcut is already used by another app"},
        {HotKeyGrabber::statusInvalidKey,
         "That key can't be part of a shortcut; try a letter, a digit or an F key"},
        {HotKeyGrabber::statusNeedsModifier,
         "Include Ctrl, Alt or Super so normal typing keeps working"},
        {HotKeyGrabber::statusUnavailable, "Your desktop refused that shortcut; try another"},
        {-1, "Your desktop refused that shortcut; try another"},
    };
    // The status is streamed on failure so a mismatch names which one.
    for (const auto& [status, text] : cases)
        EXPECT_EQ(HotKeyCapture::refusal(status), QString::fromUtf8(text)) << status;
}

// At the console's smallest width, with the longest names in the chips, the
// longest hint shows whole: it wraps instead of being cut.
TEST_F(TopBarTest, TheLongestHintShowsWholeAtTheSmallestWidth) {
    settings.setMouseTriggerButton(4); // "Forward button (9)"
    clickChip(inside(bar()).hotKeyChip());
    press(Qt::Key_A, 38, xShift);
    // Shift+A lacks Ctrl, Alt and Super, so the needs-modifier hint goes up.
    ASSERT_EQ(inside(bar()).message().value_or(""), HotKeyCapture::needsModifierText());
    for (const int width : {900, 960}) {
        SCOPED_TRACE(width);
        // Given its preferred height, the bar is limited only in width, so the hint has to wrap to
        // show whole.
        bar().resize(width, bar().sizeHint().height());
        QCoreApplication::processEvents();
        TopBarText* hint = nullptr;
        // Picks the TopBarText that shows the hint; if several match, the last one found is
        // checked.
        for (TopBarText* text : bar().findChildren<TopBarText*>())
            if (text->text() == HotKeyCapture::needsModifierText())
                hint = text;
        ASSERT_NE(hint, nullptr);
        // On failure, the hint's size is printed.
        EXPECT_TRUE(inside(*hint).showsWholeText()) << hint->width() << "x" << hint->height();
    }
}

TEST_F(TopBarTest, MouseChipNamesTheTrigger) {
    // -1 and 1 both read None. 2, 3 and 4 have names of their own, while 9 gets a generic button
    // label.
    const std::pair<std::int64_t, QString> cases[] = {{-1, "None"},
                                                      {1, "None"},
                                                      {2, "Middle button (2)"},
                                                      {3, "Back button (8)"},
                                                      {4, "Forward button (9)"},
                                                      {9, "Button 14"}};
    for (const auto& [button, label] : cases) {
        settings.setMouseTriggerButton(button);
        EXPECT_EQ(inside(bar()).mouseChip().look().label, label) << button;
        // The remove menu exists only when a trigger is set: for 2 and up, not for -1 or 1.
        EXPECT_EQ(bar().mouseMenu() != nullptr, button >= 2) << button;
    }
    // Starting a recording swaps the label for a prompt and marks the chip active.
    clickChip(inside(bar()).mouseChip());
    EXPECT_EQ(inside(bar()).mouseChip().look().label, "Press a button…");
    EXPECT_TRUE(inside(bar()).mouseChip().look().active);
}

// A trigger another program holds is not shown as if it worked; a new one
// that can be had clears the mark.
TEST_F(TopBarTest, TheChipOfARefusedTriggerSaysItIsTaken) {
    settings.setMouseTriggerButton(4);
    const VellaroSettings& stored = model().settings();
    const std::pair<std::uint32_t, std::uint32_t> storedKey{stored.hotKeyCode,
                                                            stored.hotKeyModifiers};
    struct Case {
        const char* what;
        bool keyTaken, buttonTaken;
        const char* keyChip;
        const char* mouseChip;
    };
    const Case cases[] = {
        {"both work", false, false, "Ctrl+Alt+Space", "Forward button (9)"},
        {"key taken", true, false, "Ctrl+Alt+Space · taken", "Forward button (9)"},
        {"button taken", false, true, "Ctrl+Alt+Space", "Forward button (9) · taken"},
        {"both taken", true, true, "Ctrl+Alt+Space · taken", "Forward button (9) · taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared every case so a key marked taken earlier does not carry over.
        triggers.takenHotKey.reset();
        if (c.keyTaken)
            triggers.takenHotKey = storedKey;
        triggers.buttonTaken = c.buttonTaken;
        settings.setTheme(ThemeChoice::pearl); // any change: the bar looks again
        EXPECT_EQ(inside(bar()).hotKeyChip().look().label, c.keyChip);
        EXPECT_EQ(inside(bar()).mouseChip().look().label, c.mouseChip);
    }

    // Ctrl+Alt+K registers: stored, and the chip names it plainly.
    clickChip(inside(bar()).hotKeyChip());
    press(Qt::Key_K, 45, xControl | xAlt);
    EXPECT_FALSE(inside(bar()).isRecording());
    EXPECT_EQ(inside(bar()).hotKeyChip().look().label, "Ctrl+Alt+K");
    // A button that can be had clears the mouse chip's mark.
    triggers.buttonTaken = false;
    clickChip(inside(bar()).mouseChip());
    // Captures button 3, which reads "Back button (8)" as in the naming test, without the mark now
    // that the button can be had.
    buttons.press(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(inside(bar()).mouseChip().look().label, "Back button (8)");
}

TEST_F(TopBarTest, MouseChipTwiceStoresNothing) {
    const QByteArray before = settingsFile();
    clickChip(inside(bar()).mouseChip());
    EXPECT_TRUE(buttons.watching);
    clickChip(inside(bar()).mouseChip());
    EXPECT_FALSE(buttons.watching);
    // Two clicks log only suspend then resume: nothing was captured, so nothing is stored.
    EXPECT_EQ(triggers.take(), (QStringList{"suspend mouse", "resume mouse"}));
    EXPECT_EQ(settingsFile(), before);
    EXPECT_FALSE(inside(bar()).isMouseRecording());
}

TEST_F(TopBarTest, CapturedButtonIsStoredAndTheTriggerComesBack) {
    struct Case {
        const char* what;
        bool trusted, taken;
        int button;
        QString message;
    };
    // Every case stores the captured button whatever the outcome; only the message differs:
    // missing access, a button taken, or the middle-button warning.
    const Case cases[] = {
        {"armed", true, false, 3, ""},
        {"no grant", false, false, 4, "The mouse trigger needs Window access to work"},
        {"held by another program", true, true, 5, "That button is already used by another app"},
        {"the middle button, which pastes", true, false, 2,
         "Middle click also pastes; Vellaro now takes it"},
    };
    // Presses elsewhere in the session: the pointer is off the console,
    // whose own presses count only at their release.
    QCursor::setPos(2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        triggers.trusted = c.trusted;
        triggers.buttonTaken = c.taken;
        clickChip(inside(bar()).mouseChip());
        buttons.press(c.button);
        QCoreApplication::processEvents();
        // Even when refused or taken, the capture ends the recording and resumes the mouse
        // trigger.
        EXPECT_EQ(triggers.take(), (QStringList{"suspend mouse", "resume mouse"}));
        EXPECT_EQ(model().settings().mouseTriggerButton, c.button);
        EXPECT_FALSE(inside(bar()).isMouseRecording());
        EXPECT_FALSE(buttons.watching);
        EXPECT_EQ(inside(bar()).message().value_or(""), c.message);
    }
}

TEST_F(TopBarTest, ButtonsOverTheConsoleAreTakenBeforeAnyView) {
    settings.removeMouseTrigger();
    // With no trigger stored, the back button reaches the dial as usual.
    EXPECT_TRUE(otherButtonReached(Qt::BackButton));
    clickChip(inside(bar()).mouseChip());
    // Left is never a trigger and works as usual.
    EXPECT_TRUE(otherButtonReached(Qt::LeftButton));
    EXPECT_TRUE(inside(bar()).isMouseRecording());
    // While recording, the button is taken before the dial sees it and stored, here as 5, which
    // also ends the recording.
    EXPECT_FALSE(otherButtonReached(Qt::ExtraButton3));
    EXPECT_EQ(model().settings().mouseTriggerButton, 5);
    EXPECT_FALSE(inside(bar()).isMouseRecording());
    // Once recorded, the button reaches the views again.
    EXPECT_TRUE(otherButtonReached(Qt::ExtraButton3));
}

TEST_F(TopBarTest, TheTriggerComesBackOnlyOnceTheRecordedClickIsOver) {
    // Back before the release, the trigger's grab would take that release,
    // or a press still on its way, for a trigger of its own.
    clickChip(inside(bar()).mouseChip());
    triggers.take();
    // A press alone leaves recording on and logs nothing.
    mouse(dial(), QEvent::MouseButtonPress, core(), Qt::MiddleButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(triggers.take(), QStringList{});
    EXPECT_TRUE(inside(bar()).isMouseRecording());
    mouse(dial(), QEvent::MouseButtonRelease, core(), Qt::MiddleButton);
    QCoreApplication::processEvents();
    // The release ends it: only then does the trigger resume, and the middle button is stored as
    // 2.
    EXPECT_EQ(triggers.take(), QStringList{"resume mouse"});
    EXPECT_EQ(model().settings().mouseTriggerButton, 2);
    EXPECT_FALSE(inside(bar()).isMouseRecording());
}

TEST_F(TopBarTest, RemoveAndHideEndTheMouseTrigger) {
    settings.setMouseTriggerButton(3);
    ASSERT_NE(bar().mouseMenu(), nullptr);
    // The menu's first action removes the trigger: -1 is stored, the label reads None, and the
    // menu goes away.
    bar().mouseMenu()->actions().front()->trigger();
    EXPECT_EQ(model().settings().mouseTriggerButton, -1);
    EXPECT_EQ(inside(bar()).mouseChip().look().label, "None");
    EXPECT_EQ(bar().mouseMenu(), nullptr);

    clickChip(inside(bar()).mouseChip());
    triggers.take();
    // Hiding while recording ends it and resumes the trigger without storing anything, so -1
    // stays.
    controller->window()->hide();
    EXPECT_FALSE(inside(bar()).isMouseRecording());
    EXPECT_FALSE(buttons.watching);
    EXPECT_EQ(triggers.take(), QStringList{"resume mouse"});
    EXPECT_EQ(model().settings().mouseTriggerButton, -1);
}

} // namespace
} // namespace vellaro
