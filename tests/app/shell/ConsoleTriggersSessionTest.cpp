// The console's recorders on the session's X server, in process with the
// real hot key and mouse trigger: another client plays the user's hands and
// the other program. Pictures of the real window with its bars in light and
// dark land in the build folder.

#include "FakeGrabbers.h"
#include "app/shell/ConsoleTriggersService.h"
#include "app/shell/HotKeyCenter.h"
#include "app/shell/MouseTriggerCenter.h"
#include "model/EffectiveSections.h"
#include "platform/input/XcbButtonGrabber.h"
#include "platform/input/XcbButtonMonitor.h"
#include "platform/input/XcbHotKeyGrabber.h"
#include "platform/input/XcbRecorderKeyboard.h"
#include "support/WaitUntil.h"
#include "support/XcbTestClient.h"
#include "ui/KitWidget.h"
#include "ui/VelChipButton.h"
#include "windows/settings/console/ConsoleWindowFixture.h"
#include "windows/settings/model/ConsoleModel.h"
#include "windows/settings/topbar/TopBar.h"
#include "windows/settings/topbar/TopBarTestAccess.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::waitUntil;

constexpr std::uint32_t kAlt = 0xffe9, kControl = 0xffe3, kShift = 0xffe1, kSpace = 0x20, kK = 0x6b,
                        kF = 0x66, kZ = 0x7a, kTab = 0xff09, kEscape = 0xff1b, kRight = 0xff53,
                        kReturn = 0xff0d;

struct ConsoleTriggersSession : ::testing::Test, test::ConsoleWindowServices {
    XcbHotKeyGrabber keys;
    HotKeyCenter hotKey{keys};
    XcbButtonGrabber buttonGrabber;
    MouseTriggerCenter mouse{buttonGrabber, trust,
                             [this] { return settings.settings().clampedMouseTriggerButton(); }};
    ConsoleTriggersService consoleTriggers{hotKey, mouse, trust};
    XcbRecorderKeyboard recorderKeyboard;
    XcbButtonMonitor monitor;
    std::unique_ptr<SettingsWindowController> controller;
    test::XcbTestClient client;
    int hotKeyDowns = 0, triggerDowns = 0;

    ConsoleTriggersSession() {
        hotKey.onHotKeyDown = [this] { ++hotKeyDowns; };
        mouse.onTriggerDown = [this] { ++triggerDowns; };
        // As the shell does: the trigger follows every save.
        settings.addObserver([this] { mouse.apply(); });
        settings.setHotKey({0x03, carbonControlKey | carbonShiftKey, "f"}); // ⌃⇧F
        EXPECT_EQ(hotKey.registerHotKey(0x03, carbonControlKey | carbonShiftKey), 0);
        settings.setMouseTriggerButton(3); // X button 8
        SettingsWindowController::Services services = controllerServices();
        services.topBar = [this] {
            return TopBar::Services{settings, notifications, consoleTriggers, recorderKeyboard,
                                    monitor};
        };
        controller = std::make_unique<SettingsWindowController>(services);
        controller->show();
        EXPECT_TRUE(waitUntil([&] { return controller->window()->isActiveWindow(); }));
    }

    TopBar& bar() const { return *controller->root()->findChild<TopBar*>(); }
    void clickAt(QPoint global, int button = 1) {
        client.movePointer(global.x(), global.y());
        client.button(button, true);
        client.button(button, false);
        client.sync();
    }
    void clickChip(VelChipButton& chip) {
        clickAt(chip.mapToGlobal(chip.chipRect().center().toPoint()));
    }
    void chord(std::initializer_list<std::uint32_t> keysyms) {
        for (std::uint32_t k : keysyms)
            client.key(k, true);
        for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it)
            client.key(*it, false);
        client.sync();
    }
    // Lets the events sent so far arrive.
    void settle() {
        client.sync();
        waitUntil([] { return false; }, 300);
    }
    void save(const char* name) {
        controller->window()->grab().save(QStringLiteral(VELLARO_PICTURE_DIR "/%1.png").arg(name));
    }
};

TEST_F(ConsoleTriggersSession, HotKeyRecorder) {
    save("console-bars-light");
    clickChip(inside(bar()).hotKeyChip());
    ASSERT_TRUE(waitUntil([&] { return inside(bar()).isRecording(); }));
    ASSERT_TRUE(waitUntil([&] { return client.isKeyboardGrabbedElsewhere(); }));

    // A combination another program holds passively reaches the recorder,
    // which holds the keyboard, and is refused. (openbox's own Alt+Space is
    // not held at every moment of a fresh session, so a client of the test's
    // holds one that openbox does not bind.)
    constexpr std::uint32_t kJ = 0x6a;
    ASSERT_TRUE(client.grabKey(client.keycodeFor(kJ), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    chord({kControl, kAlt, kJ});
    waitUntil(
        [&] { return inside(bar()).message() == "That shortcut is already used by another app"; });
    ASSERT_EQ(inside(bar()).message(), "That shortcut is already used by another app")
        << "recording: " << inside(bar()).isRecording()
        << ", key code: " << settings.settings().hotKeyCode
        << ", modifiers: " << settings.settings().hotKeyModifiers;
    EXPECT_EQ(settings.settings().hotKeyCode, 0x03);
    EXPECT_TRUE(inside(bar()).isRecording());

    // The dial's own key opens nothing while recording, and is recorded.
    chord({kControl, kShift, kF});
    ASSERT_TRUE(waitUntil([&] { return !inside(bar()).isRecording(); }));
    EXPECT_EQ(hotKeyDowns, 0);
    ASSERT_TRUE(waitUntil([&] { return !client.isKeyboardGrabbedElsewhere(); }));
    // And the registered key fires again.
    chord({kControl, kShift, kF});
    ASSERT_TRUE(waitUntil([&] { return hotKeyDowns == 1; }));

    clickChip(inside(bar()).hotKeyChip());
    ASSERT_TRUE(waitUntil([&] { return client.isKeyboardGrabbedElsewhere(); }));
    chord({kControl, kAlt, kK});
    ASSERT_TRUE(waitUntil([&] { return settings.settings().hotKeyCode == 40; }));
    EXPECT_EQ(settings.settings().hotKeyModifiers, carbonControlKey | carbonOptionKey);
    EXPECT_EQ(inside(bar()).hotKeyChip().look().label, "Ctrl+Alt+K");
    chord({kControl, kAlt, kK});
    ASSERT_TRUE(waitUntil([&] { return hotKeyDowns == 2; }));
    settings.setTheme(ThemeChoice::eclipse);
    QCoreApplication::processEvents();
    save("console-bars-dark");
}

// The console closed with its title bar's close button while the hot-key
// recorder listens: the recording ends with it, and the dial's own key
// opens the dial again.
TEST_F(ConsoleTriggersSession, TheCloseButtonEndsAHotKeyRecording) {
    clickChip(inside(bar()).hotKeyChip());
    ASSERT_TRUE(waitUntil([&] { return client.isKeyboardGrabbedElsewhere(); }));
    chord({kControl, kShift, kF});
    settle();
    EXPECT_EQ(hotKeyDowns, 0) << "suspended while recording";

    // openbox puts the close button last on the title bar (its default
    // layout), a square as high as the bar inside the frame's right edge.
    QWidget& console = *controller->window();
    const QRect frame = console.frameGeometry();
    const int titleBar = console.geometry().top() - frame.top();
    ASSERT_GT(titleBar, 8) << "the window manager draws a title bar";
    clickAt(QPoint(frame.right() - titleBar / 2, frame.top() + titleBar / 2));
    ASSERT_TRUE(waitUntil([&] { return !console.isVisible(); }));
    EXPECT_FALSE(inside(bar()).isRecording());
    EXPECT_TRUE(waitUntil([&] { return !client.isKeyboardGrabbedElsewhere(); }));

    chord({kControl, kShift, kF});
    ASSERT_TRUE(waitUntil([&] { return hotKeyDowns == 1; }));
    EXPECT_EQ(settings.settings().hotKeyCode, 0x03);
    controller->show();
    ASSERT_TRUE(waitUntil([&] { return console.isVisible(); }));
    EXPECT_EQ(inside(bar()).hotKeyChip().look().label, "Shift+Ctrl+F");
}

TEST_F(ConsoleTriggersSession, MouseRecorder) {
    const QRect console = controller->window()->frameGeometry();
    const QPoint elsewhere(console.right() + 40, console.top() + 40);
    client.createButtonWindow(elsewhere.x() - 20, elsewhere.y() - 20, 60, 60);
    client.takeButtonEvents();

    // A side button over another program's window: recorded, and it still gets it.
    clickChip(inside(bar()).mouseChip());
    ASSERT_TRUE(waitUntil([&] { return inside(bar()).isMouseRecording(); }));
    clickAt(elsewhere, 9);
    ASSERT_TRUE(waitUntil([&] { return settings.settings().mouseTriggerButton == 4; }));
    EXPECT_FALSE(inside(bar()).isMouseRecording());
    settle();
    const std::vector<int> seen = client.takeButtonEvents();
    EXPECT_NE(std::ranges::find(seen, 9), seen.end());

    // Over the console: recorded, and no view sees it.
    struct Spy : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            presses +=
                e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease;
            return false;
        }
    } spy;
    RadialMenuView& dial = *controller->root()->preview().dial();
    dial.installEventFilter(&spy);
    clickChip(inside(bar()).mouseChip());
    ASSERT_TRUE(waitUntil([&] { return inside(bar()).isMouseRecording(); }));
    clickAt(dial.mapToGlobal(dial.rect().center()), 8);
    ASSERT_TRUE(waitUntil([&] { return settings.settings().mouseTriggerButton == 3; }));
    settle();
    EXPECT_EQ(spy.presses, 0);
    dial.removeEventFilter(&spy);

    // The trigger button is recorded, not obeyed, while recording...
    clickChip(inside(bar()).mouseChip());
    ASSERT_TRUE(waitUntil([&] { return inside(bar()).isMouseRecording(); }));
    clickAt(elsewhere, 8);
    ASSERT_TRUE(waitUntil([&] { return !inside(bar()).isMouseRecording(); }));
    EXPECT_EQ(triggerDowns, 0);
    // ...and obeyed again once the console closed mid-recording.
    clickChip(inside(bar()).mouseChip());
    ASSERT_TRUE(waitUntil([&] { return inside(bar()).isMouseRecording(); }));
    controller->window()->hide();
    EXPECT_FALSE(inside(bar()).isMouseRecording());
    clickAt(elsewhere, 8);
    ASSERT_TRUE(waitUntil([&] { return triggerDowns == 1; }));

    // A button another program grabs is stored with a warning.
    ASSERT_TRUE(client.grabButton(10, 0));
    controller->show();
    ASSERT_TRUE(waitUntil([&] { return controller->window()->isVisible(); }));
    settle();
    clickChip(inside(bar()).mouseChip());
    ASSERT_TRUE(waitUntil([&] { return inside(bar()).isMouseRecording(); }));
    clickAt(elsewhere, 10);
    ASSERT_TRUE(waitUntil([&] { return settings.settings().mouseTriggerButton == 5; }));
    EXPECT_EQ(inside(bar()).message(), "That button is already used by another app");
}

TEST_F(ConsoleTriggersSession, ControlZIsRecordedNotUndone) {
    controller->model()->applyPreset(DialPreset::builtIns().back());
    const std::vector<SectionKind> applied = effectiveSections(settings.settings());
    ASSERT_NE(applied, standardSections());
    clickChip(inside(bar()).hotKeyChip());
    ASSERT_TRUE(waitUntil([&] { return client.isKeyboardGrabbedElsewhere(); }));
    chord({kControl, kZ});
    ASSERT_TRUE(waitUntil([&] { return !inside(bar()).isRecording(); }));
    EXPECT_EQ(settings.settings().hotKeyCode, 6); // the Mac Z key
    EXPECT_EQ(settings.settings().hotKeyModifiers, carbonControlKey);
    EXPECT_EQ(effectiveSections(settings.settings()), applied);
    // Recording ended: Ctrl+Z is the dial's key now, and no longer the console's.
    chord({kControl, kZ});
    ASSERT_TRUE(waitUntil([&] { return hotKeyDowns == 1; }));
}

TEST_F(ConsoleTriggersSession, MiddleClickOverTheConsoleIsRecordedWithoutOpeningTheDial) {
    settings.setMouseTriggerButton(2);
    ASSERT_TRUE(mouse.isArmed());
    RadialMenuView& dial = *controller->root()->preview().dial();
    const QPoint over = dial.mapToGlobal(dial.rect().center());
    // The race lost only now and then: try a few clicks, short and long.
    for (const bool held : {false, true, false, true}) {
        SCOPED_TRACE(held ? "held" : "short");
        clickChip(inside(bar()).mouseChip());
        ASSERT_TRUE(waitUntil([&] { return inside(bar()).isMouseRecording(); }));
        client.movePointer(over.x(), over.y());
        client.button(2, true);
        if (held)
            settle();
        client.button(2, false);
        ASSERT_TRUE(waitUntil([&] { return !inside(bar()).isMouseRecording(); }));
        settle();
        EXPECT_EQ(settings.settings().mouseTriggerButton, 2);
        EXPECT_EQ(triggerDowns, 0);
    }
    // The trigger is back for the next click.
    clickAt(over, 2);
    ASSERT_TRUE(waitUntil([&] { return triggerDowns == 1; }));
}

TEST_F(ConsoleTriggersSession, TabReachesTheMouseChipAndSpacePressesIt) {
    VelChipButton& chip = inside(bar()).mouseChip();
    for (int tabs = 0; tabs < 60 && !chip.hasFocus(); ++tabs) {
        const QWidget* before = QApplication::focusWidget();
        chord({kTab});
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() != before; }));
    }
    ASSERT_TRUE(chip.hasFocus());
    EXPECT_TRUE(chip.showsFocusRing());
    chord({kSpace});
    ASSERT_TRUE(waitUntil([&] { return inside(bar()).isMouseRecording(); }));
    save("console-mouse-chip-focused");
    chord({kSpace});
    ASSERT_TRUE(waitUntil([&] { return !inside(bar()).isMouseRecording(); }));
    EXPECT_EQ(settings.settings().mouseTriggerButton, 3) << "nothing recorded";
}

// The kit widget that draws the focus ring for `focus`: itself, or the one
// around it that takes the ring for a child (the preview's canvas).
const KitWidget* ringOf(const QWidget* focus) {
    for (const QWidget* w = focus; w; w = w->parentWidget())
        if (const auto* kit = qobject_cast<const KitWidget*>(w); kit && kit->showsFocusRing())
            return kit;
    return nullptr;
}

// The console from the keyboard alone, keys sent as a person types them
// (each waits for the last to land): Tab goes from the first focus through
// every stop, each with its ring, back to the first; Escape ends each
// recorder and gives the keyboard back; Escape on the preview's ring closes
// the console.
TEST_F(ConsoleTriggersSession, KeyboardWalkWithRingsAndEscapes) {
    const auto press = [this](std::initializer_list<std::uint32_t> keys) {
        const QWidget* before = QApplication::focusWidget();
        chord(keys);
        settle();
        return QApplication::focusWidget() != before;
    };
    RadialMenuView& dial = *controller->root()->preview().dial();
    ASSERT_TRUE(waitUntil([&] { return dial.hasFocus(); })) << "the first focus";
    EXPECT_NE(ringOf(&dial), nullptr);
    save("console-first-focus");

    std::vector<const QWidget*> stops{&dial};
    QStringList unringed;
    while (stops.size() < 80) {
        ASSERT_TRUE(press({kTab})) << "Tab moved the focus from stop " << stops.size();
        const QWidget* focus = QApplication::focusWidget();
        if (focus == &dial)
            break;
        stops.push_back(focus);
        if (!ringOf(focus))
            unringed << focus->metaObject()->className();
    }
    EXPECT_EQ(QApplication::focusWidget(), &dial) << "Tab comes round to the first focus";
    for (const QWidget* chip : {&inside(bar()).mouseChip(), &inside(bar()).hotKeyChip()})
        EXPECT_NE(std::ranges::find(stops, chip), stops.end()) << "each trigger chip is a stop";
    EXPECT_TRUE(unringed.isEmpty()) << unringed.join(", ").toStdString();

    // Escape out of each recorder, reached and started from the keyboard.
    struct Recorder {
        const char* what;
        VelChipButton& chip;
        std::function<bool()> recording;
        bool holdsKeyboard;
    };
    const Recorder recorders[] = {
        {"mouse", inside(bar()).mouseChip(), [this] { return inside(bar()).isMouseRecording(); },
         false},
        {"hot key", inside(bar()).hotKeyChip(), [this] { return inside(bar()).isRecording(); },
         true},
    };
    for (const Recorder& r : recorders) {
        SCOPED_TRACE(r.what);
        while (!r.chip.hasFocus() && stops.size() < 200) {
            ASSERT_TRUE(press({kTab}));
            stops.push_back(nullptr);
        }
        ASSERT_TRUE(r.chip.hasFocus());
        const QRect chipAt(r.chip.mapToGlobal(QPoint(0, 0)), r.chip.size());
        chord({kSpace});
        ASSERT_TRUE(waitUntil(r.recording));
        EXPECT_EQ(QRect(r.chip.mapToGlobal(QPoint(0, 0)), r.chip.size()), chipAt);
        if (r.holdsKeyboard)
            ASSERT_TRUE(waitUntil([&] { return client.isKeyboardGrabbedElsewhere(); }));
        chord({kEscape});
        ASSERT_TRUE(waitUntil([&] { return !r.recording(); }));
        EXPECT_TRUE(waitUntil([&] { return !client.isKeyboardGrabbedElsewhere(); }));
        EXPECT_TRUE(controller->window()->isVisible());
        EXPECT_EQ(settings.settings().hotKeyCode, 0x03);
        EXPECT_EQ(settings.settings().mouseTriggerButton, 3);
    }

    // The hot-key recorder lets the keyboard go when the console loses the
    // focus, and takes it again when the console has it back.
    chord({kSpace});
    ASSERT_TRUE(waitUntil([&] { return client.isKeyboardGrabbedElsewhere(); }));
    QWidget other;
    other.setWindowTitle(QStringLiteral("another window"));
    other.resize(200, 120);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return other.isActiveWindow(); }));
    EXPECT_TRUE(waitUntil([&] { return !client.isKeyboardGrabbedElsewhere(); }));
    controller->window()->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return controller->window()->isActiveWindow(); }));
    EXPECT_TRUE(waitUntil([&] { return client.isKeyboardGrabbedElsewhere(); }));
    chord({kEscape});
    ASSERT_TRUE(waitUntil([&] { return !inside(bar()).isRecording(); }));

    // Escape with the focus on the preview's ring closes the console.
    dial.setFocus(Qt::TabFocusReason);
    chord({kEscape});
    EXPECT_TRUE(waitUntil([&] { return !controller->window()->isVisible(); }));
}

// The preview dial from the keyboard at a person's pace (0.3 s of the dial's
// clock between presses): the arrows reach every section in order, never
// the fan the hover delay would open, and Return opens the one reached.
TEST_F(ConsoleTriggersSession, ArrowsOnThePreviewReachEverySection) {
    RadialMenuView& dial = *controller->root()->preview().dial();
    ASSERT_TRUE(waitUntil([&] { return dial.hasFocus(); }));
    ASSERT_EQ(dial.sections().size(), 6u);
    for (std::int64_t section = 0; section < 6; ++section) {
        chord({kRight});
        ASSERT_TRUE(waitUntil([&] { return dial.state() == MenuState::root(section); }))
            << "after " << section + 1 << " presses";
        scheduler.advance(std::chrono::milliseconds(300));
        EXPECT_EQ(dial.state(), MenuState::root(section)) << "no fan opened by itself";
    }
    chord({kReturn});
    ASSERT_TRUE(waitUntil([&] { return dial.state().submenuSection() == 5; }));
    EXPECT_EQ(controller->model()->selection(), dial.sections()[5]);
}

} // namespace
} // namespace vellaro
