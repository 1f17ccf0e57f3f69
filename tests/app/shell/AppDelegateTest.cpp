/*
 * Builds an AppDelegate from fakes that write each request into a shared journal, over real
 * HotKeyCenter and MouseTriggerCenter objects that use fake grabbers and a manual scheduler.
 * launch() constructs the delegate and runs its launch step, so each journal holds exactly what
 * one launch asked for. Tests then read the delegate's hint text, the status menu and the notices
 * sent to the desktop. Fixture members outlive each delegate, so loops clear the journal and call
 * logs, and disarm the mouse trigger, between cases. Knobs such as onboardingCompleted and
 * unsupportedSession are read through lambdas at call time, so changing them before launch decides
 * the path taken.
 */
#include "app/shell/AppDelegate.h"
#include "app/shell/AppDelegateTestAccess.h"
#include "app/shell/HapticsNudgeService.h"
#include "app/shell/HotKeyCenter.h"
#include "app/shell/MouseTriggerCenter.h"
#include "app/shell/SettingsConsole.h"
#include "app/shell/SetupAssistant.h"
#include "app/shell/StatusItem.h"
#include "app/shell/UpdateService.h"
#include "app/shell/WaylandSessionNotice.h"
#include "model/MenuDataSource.h"
#include "model/SettingsStore.h"
#include "platform/session/Appearance.h"
#include "platform/session/Notifications.h"

#include "FakeGrabbers.h"
#include "app/shell/StatusItemTestAccess.h"
#include "support/ManualScheduler.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Everything the delegate asks of the windows and services, in order.
using Journal = QStringList;

// Each fake only records the request in the journal, so a test can compare the exact order of
// calls.
class FakeConsole final : public SettingsConsole {
public:
    explicit FakeConsole(Journal& j) : journal(j) {}
    bool isAvailable() const override { return true; }
    void show() override { journal << "settings console"; }
    Journal& journal;
};

class FakeSetup final : public SetupAssistant {
public:
    explicit FakeSetup(Journal& j) : journal(j) {}
    bool isAvailable() const override { return true; }
    void show(bool restart) override { journal << (restart ? "setup restart" : "setup resume"); }
    bool holdsBackDial() const override { return false; }
    void bringForward() override {}
    Journal& journal;
};

class FakeUpdates final : public UpdateService {
public:
    explicit FakeUpdates(Journal& j) : journal(j) {}
    // Unavailable, yet "update check" is still journaled when a launch asks for it, so this flag
    // does not gate that call.
    bool isAvailable() const override { return false; }
    void checkForUpdates() override { journal << "update check"; }
    Journal& journal;
};

class FakeNudge final : public HapticsNudgeService {
public:
    explicit FakeNudge(Journal& j) : journal(j) {}
    void showIfNeeded() override { journal << "haptics nudge"; }
    Journal& journal;
};

// A fixed light scheme and no reduced motion or transparency, so appearance never changes during a
// test.
class StillAppearance final : public Appearance {
public:
    ColorScheme colorScheme() const override { return ColorScheme::light; }
    bool reduceMotion() const override { return false; }
    bool reduceTransparency() const override { return false; }
};

// A dial view that does nothing except report the scale it was built with.
class NullDialView final : public OverlayDialView {
public:
    explicit NullDialView(double scale) : scale_(scale) {}
    QWidget* widget() override { return widget_; }
    double scale() const override { return scale_; }
    bool contextMenuOpen() const override { return false; }
    void setOnDismiss(std::function<void()>) override {}
    void sendOpen() override {}
    void sendTriggerReleased() override {}
    void sendFocusLost() override {}
    void reload() override {}
    void panelDidHide() override {}
    void prepareToShow(const QRect&) override {}

private:
    double scale_;
    QWidget* widget_ = new QWidget;
};

class AppDelegateTest : public ::testing::Test {
protected:
    // The data-source and dial-view factories journal every time they are called, so the journal
    // shows when the delegate builds them.
    std::unique_ptr<AppDelegate> launch(LaunchRequest request) {
        auto delegate = std::make_unique<AppDelegate>(
            AppDelegate::Services{store,
                                  [this]() -> MenuDataSource& {
                                      journal << "data source";
                                      return dataSource;
                                  },
                                  appearance, notifications, hotKeys, mouseTrigger, scheduler,
                                  console, setup, updates, nudge,
                                  [this](double scale, int) -> std::unique_ptr<OverlayDialView> {
                                      // The scale is printed with QString::arg, so a scale of 1
                                      // appears as "dial view 1".
                                      journal << QStringLiteral("dial view %1").arg(scale);
                                      return std::make_unique<NullDialView>(scale);
                                  },
                                  [this] { return onboardingCompleted; },
                                  [this](const QString& text) { desktopNotices << text; },
                                  [this] { return unsupportedSession; }},
            request);
        // Launching is part of launch(), so the journal includes everything
        // applicationDidFinishLaunching does.
        delegate->applicationDidFinishLaunching();
        return delegate;
    }

    QTemporaryDir folder;
    Journal journal;
    Notifications notifications;
    // Declared after folder, whose path it stores its settings under.
    SettingsStore store{folder.path(), notifications};
    test::FakeTrust trust;
    MenuDataSource dataSource{store, trust, &MenuDataSource::makeEmptyProvider};
    StillAppearance appearance;
    test::FakeHotKeyGrabber hotKeyGrabber;
    HotKeyCenter hotKeys{hotKeyGrabber};
    test::FakeButtonGrabber buttonGrabber;
    MouseTriggerCenter mouseTrigger{
        buttonGrabber, trust, [this] { return store.settings().clampedMouseTriggerButton(); }};
    test::ManualScheduler scheduler;
    FakeConsole console{journal};
    FakeSetup setup{journal};
    FakeUpdates updates{journal};
    FakeNudge nudge{journal};
    bool onboardingCompleted = true;
    QStringList desktopNotices;
    QString unsupportedSession;
};

TEST_F(AppDelegateTest, LaunchRunsInOrder) {
    struct Case {
        const char* name;
        QStringList arguments;
        bool onboardingCompleted;
        Journal expectedTail; // after the shared services and the nudge
    };
    const Case cases[] = {
        {"plain launch", {"vellaro"}, true, {}},
        {"open settings", {"vellaro", "--open-settings"}, true, {"settings console"}},
        {"the setup assistant from its start instead of where it was left",
         {"vellaro", "--setup"},
         false,
         {"setup restart"}},
        {"check for updates", {"vellaro", "--check-for-updates"}, true, {"update check"}},
        {"first launch resumes the setup assistant", {"vellaro"}, false, {"setup resume"}},
        {"both: the console first",
         {"vellaro", "--open-settings"},
         false,
         {"settings console", "setup resume"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        onboardingCompleted = c.onboardingCompleted;
        // A fresh delegate per case, while the journal and the flags are shared and reset above.
        auto delegate = launch(LaunchRequest::fromArguments(c.arguments));
        EXPECT_EQ(journal,
                  Journal({"data source", "dial view 1", "haptics nudge"}) + c.expectedTail);
        EXPECT_TRUE(hotKeys.isRegistered(49, 6144));
        EXPECT_TRUE(mouseTrigger.isArmed());
        EXPECT_EQ(delegate->hintText(), "Open: Forward button (9) or Ctrl+Alt+Space");
    }
}

TEST_F(AppDelegateTest, TriggersReachTheOverlayAndSettingsChangesReachBoth) {
    auto delegate = launch({});
    hotKeyGrabber.press(1);
    EXPECT_TRUE(inside(*delegate).overlay()->isShown());
    // The mouse button is pressed and released through the button grabber, not the hot-key
    // grabber.
    buttonGrabber.press(); // a press while open closes the dial
    EXPECT_FALSE(inside(*delegate).overlay()->isShown());
    buttonGrabber.release();

    // The call logs are cleared so only the grabs caused by the saves below are compared.
    hotKeyGrabber.calls.clear();
    buttonGrabber.calls.clear();
    store.setHotKey({40, carbonCommandKey | carbonShiftKey, "k"});
    store.setMouseTriggerButton(3);
    EXPECT_TRUE(hotKeys.isRegistered(40, carbonCommandKey | carbonShiftKey));
    // Changing the button releases the old grab before taking the new one.
    EXPECT_EQ(buttonGrabber.calls, (QStringList{"ungrab", "grab 3"}));
    EXPECT_EQ(delegate->hintText(), "Open: Back button (8) or Shift+Super+K");
}

// What later launches hand over, once the program runs.
TEST_F(AppDelegateTest, RequestsOfLaterLaunchesOpenTheirWindows) {
    auto delegate = launch({});
    journal.clear();
    // A plain later launch forwards an action that opens the settings console. The combined
    // request then runs setup (from its start) before the update check.
    delegate->perform(LaunchRequest::fromArguments({"vellaro"}).forwardedActions());
    delegate->perform(LaunchRequest::setup | LaunchRequest::checkForUpdates);
    EXPECT_EQ(journal, Journal({"settings console", "setup restart", "update check"}));
}

// The status menu offers only what works, after a refused key or button,
// and follows when one can be had again.
TEST_F(AppDelegateTest, TheHintOffersOnlyTheTriggersThatWork) {
    struct Case {
        const char* name;
        std::uint32_t keyCode; // a key of its own: a key once registered stays so
        std::int32_t keyStatus;
        ButtonGrabber::GrabResult button;
        bool trusted;
        const char* hint;
    };
    const auto taken = ButtonGrabber::GrabResult::buttonTaken;
    const auto grabbed = ButtonGrabber::GrabResult::grabbed;
    // Working triggers follow "Open:" and taken ones come after "·". Without window access the
    // button is left out entirely, not called taken.
    const Case cases[] = {
        {"both work", 0, HotKeyGrabber::statusOk, grabbed, true,
         "Open: Forward button (9) or Ctrl+Alt+A"},
        {"key taken", 1, HotKeyGrabber::statusKeyTaken, grabbed, true,
         "Open: Forward button (9) · Ctrl+Alt+S is taken by another app"},
        {"button taken", 2, HotKeyGrabber::statusOk, taken, true,
         "Open: Ctrl+Alt+D · Forward button (9) is taken by another app"},
        {"both taken", 3, HotKeyGrabber::statusKeyTaken, taken, true,
         "Ctrl+Alt+F is taken by another app · Forward button (9) is taken by another app"},
        {"no window access yet", 5, HotKeyGrabber::statusOk, grabbed, false, "Open: Ctrl+Alt+G"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.setHotKey({c.keyCode, carbonControlKey | carbonOptionKey, " "});
        hotKeyGrabber.nextStatus = c.keyStatus;
        buttonGrabber.refusal = c.button;
        trust.trusted = c.trusted;
        auto delegate = launch({});
        EXPECT_EQ(delegate->hintText(), c.hint);
        // Emitting aboutToShow refreshes the menu's hint item, which must then equal hintText.
        Q_EMIT delegate->statusItem()->menu()->aboutToShow();
        EXPECT_EQ(inside(*delegate->statusItem()).hintItem()->text(), delegate->hintText());

        // Once both can be had, a save takes them and the hint offers both.
        hotKeyGrabber.nextStatus = HotKeyGrabber::statusOk;
        buttonGrabber.refusal = grabbed;
        trust.trusted = true;
        // A trust change followed by a save tries both triggers again, and this time both succeed.
        Q_EMIT trust.changed();
        store.setTheme(ThemeChoice::pearl);
        EXPECT_TRUE(delegate->hintText().startsWith("Open: Forward button (9) or Ctrl+Alt+"))
            << delegate->hintText().toStdString();
        // The delegate is destroyed and the trigger disarmed, so the next case launches with the
        // fixture's trigger unarmed.
        delegate.reset();
        mouseTrigger.disarm();
    }
}

// A refusal goes to the desktop's notifications, status area or not, once
// per start: a save that tries the key again stays silent.
TEST_F(AppDelegateTest, ARefusedTriggerIsPostedOncePerStart) {
    // The shared ending of every refusal notice.
    constexpr char where[] =
        "in Vellaro's settings: start Vellaro again, or choose Settings… in its status menu.";
    struct Case {
        const char* name;
        std::uint32_t code;
        std::uint32_t modifiers;
        std::int32_t grabStatus;
        ButtonGrabber::GrabResult button;
        QStringList notices;
    };
    const auto taken = ButtonGrabber::GrabResult::buttonTaken;
    const auto grabbed = ButtonGrabber::GrabResult::grabbed;
    // A refused key and a taken button are joined into one notice with a plural ending. A key with
    // no modifier is refused without being grabbed, and a successful registration posts nothing.
    const Case cases[] = {
        {"key taken",
         49,
         carbonOptionKey,
         HotKeyGrabber::statusKeyTaken,
         grabbed,
         {QStringLiteral("Alt+Space is taken by another app. Choose another shortcut ") +
          QString::fromUtf8(where)}},
        {"no such key",
         49,
         carbonOptionKey,
         HotKeyGrabber::statusInvalidKey,
         grabbed,
         {QStringLiteral("Alt+Space does not exist on this keyboard. Choose another shortcut ") +
          QString::fromUtf8(where)}},
        {"no modifier",
         0,
         0,
         HotKeyGrabber::statusOk,
         grabbed,
         {QStringLiteral("A is not usable: a hot key needs Ctrl, Alt or Super. Choose another "
                         "shortcut ") +
          QString::fromUtf8(where)}},
        {"both taken",
         49,
         carbonOptionKey,
         HotKeyGrabber::statusKeyTaken,
         taken,
         {QStringLiteral("Alt+Space is taken by another app. The Forward button (9) is taken "
                         "by another app. Choose other triggers ") +
          QString::fromUtf8(where)}},
        {"button taken",
         49,
         carbonOptionKey,
         HotKeyGrabber::statusOk,
         taken,
         {QStringLiteral("The Forward button (9) is taken by another app. Choose another "
                         "button, or none, ") +
          QString::fromUtf8(where)}},
        {"registered", 49, carbonOptionKey, HotKeyGrabber::statusOk, grabbed, {}},
    };
    // One HotKeyCenter throughout: a key once registered is not grabbed again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktopNotices.clear();
        hotKeyGrabber.calls.clear();
        hotKeyGrabber.nextStatus = c.grabStatus;
        buttonGrabber.refusal = c.button;
        // A key with no modifiers gets the text "a"; the others use " ".
        store.setHotKey({c.code, c.modifiers, c.code == 0 ? "a" : " "});
        auto delegate = launch({});
        EXPECT_EQ(desktopNotices, c.notices);
        EXPECT_EQ(mouseTrigger.isArmed(), c.button == grabbed); // each trigger on its own
        // The save, the trust withdrawn and the trust granted again below each retry the triggers;
        // the notices must stay as they were after launch.
        store.setTheme(ThemeChoice::pearl);                     // a save tries both again, silently
        trust.trusted = false;
        Q_EMIT trust.changed();
        trust.trusted = true;
        Q_EMIT trust.changed(); // and so does a grant given again
        EXPECT_EQ(desktopNotices, c.notices);
        // A modifier-less key is refused before any grab call reaches the grabber.
        if (c.modifiers == 0) {
            EXPECT_TRUE(hotKeyGrabber.calls.isEmpty()); // never grabbed
        }
        delegate.reset();
        mouseTrigger.disarm();
    }
}

// A button another program takes only once window access comes (a window
// manager started after us) is told then, in a notification of its own.
TEST_F(AppDelegateTest, AButtonRefusedLaterIsToldThen) {
    // Without trust at launch the button is not tried, so nothing is refused yet.
    trust.trusted = false;
    auto delegate = launch({});
    EXPECT_TRUE(desktopNotices.isEmpty());
    buttonGrabber.refusal = ButtonGrabber::GrabResult::buttonTaken;
    trust.trusted = true;
    // The grant triggers the button grab, which is refused now and told in a single notice.
    Q_EMIT trust.changed();
    ASSERT_EQ(desktopNotices.size(), 1);
    EXPECT_TRUE(desktopNotices[0].startsWith("The Forward button (9) is taken by another app."))
        << desktopNotices[0].toStdString();
}

// There nothing of ours can hold a trigger: the refusals that follow are
// not news, so the Wayland notice is all that is said.
TEST_F(AppDelegateTest, AWaylandSessionIsToldOnlyThat) {
    // A non-empty unsupported-session text puts the delegate into a state where only this text is
    // posted, even though both triggers are also refused.
    unsupportedSession = QStringLiteral("Wayland sessions are not supported");
    hotKeyGrabber.nextStatus = HotKeyGrabber::statusKeyTaken;
    buttonGrabber.refusal = ButtonGrabber::GrabResult::buttonTaken;
    auto delegate = launch({});
    EXPECT_EQ(desktopNotices, QStringList{"Wayland sessions are not supported"});
    store.setTheme(ThemeChoice::pearl); // a save tries the triggers again
    EXPECT_EQ(desktopNotices, QStringList{"Wayland sessions are not supported"});
    // The hint states that no trigger works, not which ones are taken.
    EXPECT_EQ(delegate->hintText(), "No trigger works in a Wayland session");
}

// When an X server answered, only the XWayland flag decides, whatever the session type says. With
// no answer, the type decides: "wayland", in either case, is told, and any other type is not.
TEST(WaylandSessionNotice, TheXServerDecidesWhenThereIsOne) {
    struct Case {
        const char* type;
        std::optional<bool> xWayland; // none: no X server answered
        bool told;
    };
    const Case cases[] = {
        {"x11", false, false}, // a stray WAYLAND_DISPLAY changes nothing
        {"", false, false},      {"wayland", false, false}, // a nested X server
        {"wayland", true, true}, {"x11", true, true},       {"", true, true}, {"wayland", {}, true},
        {"Wayland", {}, true},   {"x11", {}, false},        {"", {}, false},  {"tty", {}, false},
    };
    for (const auto& c : cases) {
        const QString text = WaylandSessionNotice::text(QString::fromUtf8(c.type), c.xWayland);
        // The failure message names the session type and which server answered.
        EXPECT_EQ(!text.isEmpty(), c.told)
            << c.type << " " << (c.xWayland ? (*c.xWayland ? "xwayland" : "x server") : "none");
        if (c.told) {
            EXPECT_TRUE(text.contains("X11 session")) << text.toStdString();
        }
    }
}

TEST_F(AppDelegateTest, HugeStoredButtonMeansNoMouseTrigger) {
    // The largest 64-bit value as a stored button; clamping leaves no usable button, so the mouse
    // trigger stays unarmed and the hint offers only the key.
    store.update([](VellaroSettings& s) { s.mouseTriggerButton = 9223372036854775807LL; });
    auto delegate = launch({});
    EXPECT_FALSE(mouseTrigger.isArmed());
    EXPECT_EQ(delegate->hintText(), "Open: Ctrl+Alt+Space");
}

} // namespace
} // namespace vellaro
