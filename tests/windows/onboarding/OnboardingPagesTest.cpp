/*
 * Tests each onboarding page on its own with the shared fixture. The grant page is driven through
 * its primary button, its later link and the three ways trust can arrive, with its completion
 * callback counted across the granted pause. The hotkey page reacts to overlay show and hide
 * notifications posted on the hub, and builds its trigger row and warning from the shell's
 * registered and armed flags. The ready page reads access, triggers, the login entry and the
 * update controls. A second fixture opens every page state in the real onboarding window and
 * checks that each visible label has the room its text needs and lies inside the window.
 */
#include "OnboardingFixture.h"

#include "model/DialFont.h"

#include "platform/session/LoginItem.h"
#include "support/FakeUpdateControls.h"
#include "support/LogicalPixels.h"
#include "support/MissingGlyphs.h"
#include "support/WaitUntil.h"
#include "ui/ConsoleWindowFrame.h"
#include "ui/KitAccentButton.h"
#include "ui/KitSwitch.h"
#include "windows/onboarding/GrantPage.h"
#include "windows/onboarding/GrantPageTestAccess.h"
#include "windows/onboarding/HotkeyPage.h"
#include "windows/onboarding/HotkeyPageTestAccess.h"
#include "windows/onboarding/OnboardingProgress.h"
#include "windows/onboarding/OnboardingRootView.h"
#include "windows/onboarding/OnboardingWindowController.h"
#include "windows/onboarding/ReadyPage.h"
#include "windows/onboarding/ReadyPageTestAccess.h"
#include "windows/updates/UpdaterCenter.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

using namespace vellaro;
using namespace vellaro::test;
using namespace std::chrono_literals;

namespace {

struct GrantTest : OnboardingFixture {
    int done = 0;
    // Held in a unique_ptr so a test can destroy the page mid-pause and check that nothing
    // completes.
    std::unique_ptr<GrantPage> page =
        std::make_unique<GrantPage>(Pal::light(), services, [this] { ++done; });
};

TEST_F(GrantTest, SecondPressOpensTheSettingsInsteadOfAskingAgain) {
    page->show();
    // The first press asks for access and moves the page to watching; in watching, the second
    // press opens settings.
    QTest::mouseClick(page->primaryButton(), Qt::LeftButton);
    EXPECT_EQ(page->phase(), GrantPage::Phase::watching);
    QTest::mouseClick(page->primaryButton(), Qt::LeftButton);
    EXPECT_EQ(shell.requests, 1);
    EXPECT_EQ(shell.settingsOpened, 1);
}

// Each source delivers the grant its own way. The pause is timed from the grant: grantedPause less
// 1ms leaves done at 0, the final 1ms makes it 1, and later time adds nothing.
TEST_F(GrantTest, EachSourceCompletesOncePauseAfterTheGrant) {
    struct Source {
        const char* name;
        std::function<void(GrantTest&)> deliver;
    };
    const Source sources[] = {
        {"trust changed", [](GrantTest& t) { t.trust.grant(); }},
        {"poll",
         [](GrantTest& t) {
             t.trust.trusted = true;
             // Only the flag changes, with no signal, so the poll after pollInterval is what
             // notices.
             t.scheduler.advance(GrantPage::pollInterval);
         }},
        {"burst",
         [](GrantTest& t) {
             for (int i = 0; i < 5; ++i)
                 t.trust.grant();
             // Five changed signals and a manual check must still give a single completion.
             t.page->check();
         }},
    };
    for (const Source& source : sources) {
        trust.trusted = false;
        done = 0;
        // Each source needs a fresh page, because a page completes only once.
        page = std::make_unique<GrantPage>(Pal::light(), services, [this] { ++done; });
        page->show();
        source.deliver(*this);
        EXPECT_EQ(page->phase(), GrantPage::Phase::granted) << source.name;
        scheduler.advance(GrantPage::grantedPause - 1ms);
        EXPECT_EQ(done, 0) << source.name;
        scheduler.advance(1ms);
        EXPECT_EQ(done, 1) << source.name;
        scheduler.advance(5s);
        EXPECT_EQ(done, 1) << source.name;
    }
}

TEST_F(GrantTest, SetUpLaterDefersAndCompletesAtOnce) {
    page->show();
    // The later link stores the deferral and completes with no pause.
    QTest::mouseClick(inside(*page).laterLink(), Qt::LeftButton);
    EXPECT_TRUE(flag(OnboardingProgress::grantDeferredKey));
    EXPECT_EQ(done, 1);
}

TEST_F(GrantTest, APageClosedDuringThePauseNeverCompletes) {
    page->show();
    trust.grant();
    page.reset();
    scheduler.advance(5s);
    EXPECT_EQ(done, 0);
    // The page's pending timer must go with it, leaving the scheduler empty.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

struct HotkeyTest : OnboardingFixture {
    // reached goes up once the page is shown; done goes up when the rehearsal completes.
    int reached = 0;
    int done = 0;
    std::unique_ptr<HotkeyPage> makePage() {
        return std::make_unique<HotkeyPage>(
            Pal::light(), services, [this] { ++reached; }, [this] { ++done; });
    }
    // Posts a named notification on the hub, as the overlay does when it shows or hides.
    void dial(const char* what) { hub.post(QString::fromLatin1(what)); }
};

TEST_F(HotkeyTest, OpenedAndClosedTwiceCompletesOnceAfterTheFirstClose) {
    auto page = makePage();
    page->show();
    EXPECT_EQ(reached, 1);
    dial("vellaroOverlayDidHide"); // before any show: ignored
    scheduler.advance(1s);
    EXPECT_EQ(done, 0);
    dial("vellaroOverlayDidShow");
    // The first overlay show alone marks the rehearsal in defaults.
    EXPECT_TRUE(flag(OnboardingProgress::rehearsedKey));
    dial("vellaroOverlayDidHide");
    scheduler.advance(100ms);
    dial("vellaroOverlayDidShow");
    dial("vellaroOverlayDidHide");
    // The second show and hide come 100ms after the first hide. Completion lands when closedPause
    // has passed since that first hide, so the second close does not restart the pause.
    scheduler.advance(HotkeyPage::closedPause - 100ms);
    EXPECT_EQ(done, 1);
    scheduler.advance(5s);
    EXPECT_EQ(done, 1);
}

TEST_F(HotkeyTest, APageClosedDuringThePauseNeverCompletes) {
    auto page = makePage();
    page->show();
    dial("vellaroOverlayDidShow");
    dial("vellaroOverlayDidHide");
    page.reset();
    scheduler.advance(5s);
    dial("vellaroOverlayDidShow");
    // After the page is destroyed mid-pause, neither the timer nor later notifications complete
    // it.
    EXPECT_EQ(done, 0);
}

// Only a button the trigger holds is offered, and the page says that button
// is the dial's in every program now.
TEST_F(HotkeyTest, MouseChipOnlyWithAMouseTriggerThatHoldsItsButton) {
    struct Case {
        long long button;
        bool armed;
        bool chip;
    };
    // Buttons 2 and 4, armed, get the chip and the note. Button 4 unarmed, and -1, which sets no
    // button, get neither.
    const Case cases[] = {{2, true, true}, {4, true, true}, {4, false, false}, {-1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Set before the page is made, so the page is built from these values.
        settings.setMouseTriggerButton(c.button);
        shell.mouseArmed = c.armed;
        auto page = makePage();
        EXPECT_EQ(inside(*page).showsMouseChip(), c.chip);
        EXPECT_EQ(inside(*page).mouseNote(),
                  c.chip ? HotkeyPage::mouseNoteText(QStringLiteral("Middle button (2)"))
                         : QString());
    }
    // mouseNoteText puts the given button name into a fixed sentence.
    EXPECT_EQ(HotkeyPage::mouseNoteText(QStringLiteral("Forward button (9)")),
              "While Vellaro runs, the Forward button (9) opens the dial in every program, a "
              "browser's too. Choose another button, or none, in Settings.");
}

// The caps name the keys as the desktop does; the mouse chip once began
// with an emoji that no installed font draws.
TEST_F(HotkeyTest, CapsNameTheKeysAndEveryCharacterHasAGlyph) {
    struct Case {
        std::uint32_t keyCode, modifiers;
        QStringList caps;
    };
    // Each key code and modifier mask is paired with the caps the page must show; the values are
    // checked only through those caps.
    const Case cases[] = {
        {49, 6144, {"Ctrl", "Alt", "Space"}},
        {40, 256 | 512, {"Shift", "Super", "K"}},
        {96, 4096, {"Ctrl", "F5"}},
        {83, 2048, {"Alt", "Keypad 1"}},
    };
    // A mouse trigger is set, so the chip's text is also checked for glyphs.
    settings.setMouseTriggerButton(4);
    for (const Case& c : cases) {
        settings.setHotKey(KeyStroke{c.keyCode, c.modifiers, {}});
        auto page = makePage();
        EXPECT_EQ(inside(*page).capTexts(), c.caps);
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            // missingGlyphs counts the characters the label's own font cannot draw; any count
            // above 0 fails.
            EXPECT_EQ(missingGlyphs(label->text(), label->font()), 0)
                << label->text().toStdString();
        }
    }
}

// The row offers only what works: a refused key (IceWM holds Ctrl+Alt+Space)
// stands with the warning, never after "or". With no trigger that works the
// page does not ask for a press: it says so, and where to choose another.
TEST_F(HotkeyTest, TheRowOffersOnlyTheTriggersThatWork) {
    struct Case {
        const char* what;
        long long button;
        bool keyRegistered, mouseArmed;
        const char* row;
        bool warning;
        bool noneWorks;
    };
    // row is the expected label words joined by spaces. warning means the outcome area holds the
    // button that opens settings.
    const Case cases[] = {
        {"both", 2, true, true, "Middle button (2) or Ctrl Alt Space", false, false},
        {"the key refused", 2, false, true, "Middle button (2)", true, false},
        {"the button refused", 2, true, false, "Ctrl Alt Space", false, false},
        {"neither", 2, false, false, "", true, true},
        {"no button, the key refused", -1, false, true, "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.setMouseTriggerButton(c.button);
        shell.registered = c.keyRegistered;
        shell.mouseArmed = c.mouseArmed;
        auto page = makePage();
        // A refused trigger is left out of the row, and "or" appears only when both work.
        EXPECT_EQ(inside(*page).triggerRowText(), c.row);
        EXPECT_EQ(inside(*page).showsWarning(), c.warning);
        EXPECT_EQ(inside(*page).paragraph(),
                  c.noneWorks ? HotkeyPage::noTriggerText()
                              : "This is the whole app: press one and the dial blooms at your "
                                "cursor.");
        // The key's caps are there either way: offered, or named by the warning.
        EXPECT_EQ(inside(*page).capTexts(), QStringList({"Ctrl", "Alt", "Space"}));
    }
}

// Opens with the key registered and no warning.
TEST_F(HotkeyTest, WarnsWheneverTheStoredKeyIsNotTheRegisteredOne) {
    auto page = makePage();
    EXPECT_FALSE(inside(*page).showsWarning());
    shell.registered = false; // a refused change kept the earlier key
    settings.setMouseTriggerButton(2);
    // A settings change makes the page re-read the shell, which now reports the key as not
    // registered.
    EXPECT_TRUE(inside(*page).showsWarning());
    QTest::mouseClick(page->findChild<KitAccentButton*>(), Qt::LeftButton);
    // The warning's button opens the console.
    EXPECT_EQ(shell.consoleOpened, 1);
}

struct ReadyTest : OnboardingFixture {
    // The login entry goes under a config folder in the temporary folder, so flipping the switch
    // writes real files there.
    LoginItem login{QStringLiteral("/opt/vellaro/vellaro"),
                    {folder.filePath(QStringLiteral("config")), {}}};
    FakeUpdateControls updates;
    int finished = 0;

    std::unique_ptr<ReadyPage> makePage() {
        // The login item and the update fake are plugged into the shared services before each page
        // is built.
        services.login = &login;
        services.updates = &updates;
        auto page = std::make_unique<ReadyPage>(Pal::light(), services, [this] { ++finished; });
        page->show();
        return page;
    }
    static QStringList texts(const QWidget& page) {
        // Non-empty label texts only, so whole sentences can be looked up with contains.
        QStringList all;
        for (const QLabel* label : page.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                all << label->text();
        return all;
    }
    static void flip(KitSwitch* toggle) {
        // Clicks the centre of the switch track rather than of the whole widget.
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->trackRect().center().toPoint());
    }
};

TEST_F(ReadyTest, RowsSayWhatIsSetUp) {
    struct Case {
        bool trusted, rehearsed;
        long long mouseButton;
        bool keyRegistered;
        const char* access;
        const char* trigger;
        // Armed by default; only the last two rows set it false.
        bool buttonArmed = true;
    };
    const Case cases[] = {
        {true, true, -1, true, "Vellaro can see your windows", "Trigger learned — Ctrl+Alt+Space"},
        {false, false, 2, true, "Window access deferred — features will ask when needed",
         "Trigger learned — Middle button (2) or Ctrl+Alt+Space"},
        // The desktop took the hot key: only the button is named.
        {true, true, 2, false, "Vellaro can see your windows",
         "Trigger learned — Middle button (2)"},
        {true, false, -1, false, "Vellaro can see your windows",
         "No trigger works yet — choose one in Settings"},
        // Another program holds the button: only the key is named.
        {true, true, 2, true, "Vellaro can see your windows", "Trigger learned — Ctrl+Alt+Space",
         false},
        {true, true, 2, false, "Vellaro can see your windows",
         "No trigger works yet — choose one in Settings", false},
    };
    for (const Case& c : cases) {
        trust.trusted = c.trusted;
        shell.registered = c.keyRegistered;
        shell.mouseArmed = c.buttonArmed;
        if (c.rehearsed)
            defaults.setValue(OnboardingProgress::rehearsedKey, true);
        // -1 sets no mouse trigger, so only the key can be named.
        settings.setMouseTriggerButton(c.mouseButton);
        auto page = makePage();
        EXPECT_TRUE(texts(*page).contains(QString::fromUtf8(c.access))) << c.access;
        EXPECT_TRUE(texts(*page).contains(QString::fromUtf8(c.trigger)))
            << texts(*page).join(" | ").toStdString();
        // accessSatisfied follows trust alone.
        EXPECT_EQ(inside(*page).accessSatisfied(), c.trusted);
    }
}

// The product's name, and where Vellaro lives with and without a status area.
TEST_F(ReadyTest, TitleButtonAndWhereVellaroLives) {
    // Both wordings are checked, with and without a panel, and each page has one button.
    for (const bool statusArea : {true, false}) {
        SCOPED_TRACE(statusArea);
        shell.statusArea = statusArea;
        auto page = makePage();
        const QStringList all = texts(*page);
        EXPECT_TRUE(all.contains("You're in Vellaro.")) << all.join(" | ").toStdString();
        EXPECT_TRUE(all.contains(
            statusArea ? "Vellaro lives in your panel — the dial is a hotkey away, and everything "
                         "can be rearranged in Settings."
                       : "Vellaro runs in the background — the dial is a hotkey away, and starting "
                         "Vellaro again opens Settings, where everything can be rearranged."))
            << all.join(" | ").toStdString();
        const auto buttons = page->findChildren<KitAccentButton*>();
        // Exactly one accent button on the page.
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons[0]->label(), "Enter Vellaro");
    }
}

TEST_F(ReadyTest, LoginSwitchWritesTheEntryAndShowsARefusal) {
    auto page = makePage();
    ASSERT_TRUE(inside(*page).loginSwitch());
    // Off at first, since no entry exists yet.
    EXPECT_FALSE(inside(*page).loginSwitch()->isOn());
    flip(inside(*page).loginSwitch());
    EXPECT_TRUE(inside(*page).loginSwitch()->isOn());
    // Switching on writes the entry at login.entryPath(); switching off removes it.
    EXPECT_TRUE(QFile::exists(login.entryPath()));
    flip(inside(*page).loginSwitch());
    EXPECT_FALSE(QFile::exists(login.entryPath()));

    // The autostart folder cannot be made: the switch stays off.
    QDir(folder.filePath(QStringLiteral("config"))).removeRecursively();
    // An empty file now takes the config folder's name, which is what blocks creating the folder.
    QFile blocker(folder.filePath(QStringLiteral("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    flip(inside(*page).loginSwitch());
    // The flip is refused, so the switch reads off again.
    EXPECT_FALSE(inside(*page).loginSwitch()->isOn());
}

TEST_F(ReadyTest, UpdateSwitchTurnsAutomaticUpdatesOnOnceAndFollowsTheChoice) {
    auto page = makePage();
    // Building the page already turned automatic downloads on.
    EXPECT_TRUE(updates.downloads);
    EXPECT_TRUE(inside(*page).updateSwitch()->isOn());
    flip(inside(*page).updateSwitch());
    EXPECT_FALSE(updates.downloads);
    EXPECT_FALSE(inside(*page).updateSwitch()->isOn());
    flip(inside(*page).updateSwitch());
    EXPECT_TRUE(updates.downloads);
    // Turning it back on restores checks as well as downloads.
    EXPECT_TRUE(updates.checks);
}

TEST_F(ReadyTest, ACopyThatCannotUpdateItselfShowsTheSwitchOffWithWhyAndWritesNothing) {
    // The track's leading end: accent when on, under the knob when off.
    const auto trackEnd = [](QWidget& page) {
        // Samples 4 pixels in from the track's left edge at its vertical middle, mapped into the
        // page and read from a grab of it.
        KitSwitch* toggle = inside(static_cast<ReadyPage&>(page)).updateSwitch();
        const QPoint at = toggle->mapTo(
            &page,
            QPointF(toggle->trackRect().left() + 4, toggle->trackRect().center().y()).toPoint());
        return test::pixelAt(page.grab().toImage(), at);
    };
    const QColor accent = Pal::light().accent;
    // Near means the channel differences sum below 40: (200,100,50) against (210,95,60) gives
    // 10+5+10=25, which is near.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue()) <
               40;
    };
    for (const bool updatable : {false, true}) {
        SCOPED_TRACE(updatable);
        HostInfo host;
        host.appcastUrl = QUrl("https://vellaro.example/appcast.xml");
        host.publicKey = QByteArray(32, 'k');
        InstallLocation install;
        // An AppImage path makes this copy updatable; otherwise only the reason is set.
        if (updatable) {
            install.kind = InstallLocation::Kind::appImage;
            install.appImagePath = folder.filePath("Vellaro.AppImage");
        } else {
            install.reason = "installed by your system's package manager; update it there";
        }
        // A real UpdaterCenter over the fixture's defaults and scheduler; the empty braces leave
        // its other inputs default-constructed.
        UpdaterCenter center({host, install, defaults, scheduler, {}, {}, {}, {}, {}});
        services.login = &login;
        services.updates = &center;
        // Snapshot taken before the page exists, to show the disabled switch writes nothing.
        const QByteArray before = defaultsFile();
        ReadyPage page(Pal::light(), services, [] {});
        page.resize(440, 400);
        page.show();
        // Lays the page out now, so the grab finds the switch where it is drawn.
        page.layout()->activate();
        flip(inside(page).updateSwitch());
        // After two flips, an updatable copy ends on again and a disabled switch ignores both.
        flip(inside(page).updateSwitch());
        EXPECT_EQ(inside(page).updateSwitch()->isEnabled(), updatable);
        EXPECT_EQ(inside(page).updateSwitch()->isOn(), updatable);
        // The track's leading end shows the accent only when the switch is on.
        EXPECT_EQ(near(trackEnd(page), accent), updatable);
        EXPECT_EQ(texts(page).contains(install.reason), !updatable);
        if (!updatable)
            EXPECT_EQ(defaultsFile(), before);
        else
            EXPECT_TRUE(defaults.boolValue(Updater::automaticDownloadsKey));
    }
}

TEST_F(ReadyTest, TheSwitchesSitCentredOnThePage) {
    auto page = makePage();
    page->resize(440, 400);
    page->layout()->activate();
    // The block holding both switch rows is two parents above the login switch.
    QWidget* block = inside(*page).loginSwitch()->parentWidget()->parentWidget();
    const QRect box(block->mapTo(page.get(), QPoint()), block->size());
    // Centred to within a pixel, and more than 40 pixels clear of the left edge.
    EXPECT_NEAR(box.center().x(), page->rect().center().x(), 1);
    EXPECT_GT(box.left(), 40);
    EXPECT_EQ(inside(*page).loginSwitch()->mapTo(page.get(), QPoint()).x(),
              inside(*page).updateSwitch()->mapTo(page.get(), QPoint()).x())
        << "the rows align on their left edges";
}

TEST_F(ReadyTest, ComingBackToTheProgramReadsAccessAndTheLoginEntryAgain) {
    auto page = makePage();
    // Access starts unsatisfied because trust is false.
    EXPECT_FALSE(inside(*page).accessSatisfied());
    // Changed elsewhere while another program was in front.
    page->hide();
    // Waits until the app is no longer active, so the activation below is a real change of state.
    ASSERT_TRUE(
        waitUntil([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
    trust.trusted = true;
    // The login entry is written outside the page, so only a re-read can show it.
    ASSERT_TRUE(login.registerItem());
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The app is active again through another window, which makes the hidden page refresh.
    EXPECT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    EXPECT_TRUE(inside(*page).accessSatisfied());
    EXPECT_TRUE(inside(*page).loginSwitch()->isOn());
}

} // namespace

namespace {

// In the assistant's own window, every page in each of its states shows its
// texts whole and inside the window, in whichever font set the test runs
// under (ctest runs it once per set of scripts/test-look): the window grows
// from its text, the fonts' line heights differ by a quarter.
struct PageFitTest : OnboardingFixture {
    // The same login item and update fake as ReadyTest, so the ready states can be built.
    LoginItem login{QStringLiteral("/opt/vellaro/vellaro"),
                    {folder.filePath(QStringLiteral("config")), {}}};
    FakeUpdateControls updates;
};

// Each case sets a starting state, opens the real window at its step, acts on the page, then
// checks every visible widget on it.
TEST_F(PageFitTest, EveryPageShowsItsTextsWholeInTheWindow) {
    // The set's own font, not a fallback for one that is missing.
    const QString family = qEnvironmentVariable("VELLARO_TEST_FONT_FAMILY");
    // Only when a font set is named must the widget font resolve to that family rather than a
    // substitute.
    if (!family.isEmpty())
        ASSERT_EQ(QFontInfo(widgetFont(11.5)).family().toStdString(), family.toStdString())
            << "is the font set installed?";

    // Each case that uses this opens on the grant page, which makes the cast hold.
    const auto clickPrimary = [](QWidget* page) {
        QTest::mouseClick(static_cast<GrantPage*>(page)->primaryButton(), Qt::LeftButton);
    };
    struct Case {
        const char* name;
        OnboardingStep step;
        std::function<void()> before; // the state the page opens in
        std::function<void(QWidget* page)> act;
    };
    const Case cases[] = {
        {"welcome", OnboardingStep::welcome, [] {}, [](QWidget*) {}},
        {"grant, idle", OnboardingStep::grant, [] {}, [](QWidget*) {}},
        {"grant, watching", OnboardingStep::grant, [] {}, clickPrimary},
        {"grant, no window manager", OnboardingStep::grant,
         [this] {
             shell.refusal = "Window access needs a window manager that publishes its window list";
         },
         clickPrimary},
        {"grant, settings do not open", OnboardingStep::grant,
         [this] {
             shell.settingsRefusal =
                 "No settings program for window access was found; Vellaro keeps watching";
         },
         [&clickPrimary](QWidget* page) {
             // The first press asks, and the second tries settings, which the refusal text stops.
             clickPrimary(page);
             clickPrimary(page);
         }},
        {"grant, granted", OnboardingStep::grant, [] {}, [this](QWidget*) { trust.grant(); }},
        // The Forward button's note beneath the longest trigger row.
        {"rehearsal", OnboardingStep::hotkey, [] {}, [](QWidget*) {}},
        {"rehearsal, key taken", OnboardingStep::hotkey, [this] { shell.registered = false; },
         [](QWidget*) {}},
        {"rehearsal, learned", OnboardingStep::hotkey, [] {},
         [this](QWidget*) { hub.post(QStringLiteral("vellaroOverlayDidShow")); }},
        {"ready", OnboardingStep::ready, [] {}, [](QWidget*) {}},
        {"ready, no status area, cannot update", OnboardingStep::ready,
         [this] {
             shell.statusArea = false;
             updates.updatable = false;
             updates.reason = "installed by your system's package manager; update it there";
         },
         [](QWidget*) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets every shared field an earlier case may have changed.
        trust.trusted = false;
        shell.refusal.clear();
        shell.settingsRefusal.clear();
        shell.registered = shell.statusArea = true;
        updates.updatable = true;
        updates.reason.clear();
        services.login = &login;
        services.updates = &updates;
        // These flags make resumeStep land on the case's step with trust false: begun past
        // welcome, deferred past grant, rehearsed only for ready.
        defaults.setValue(OnboardingProgress::begunKey, c.step != OnboardingStep::welcome);
        defaults.setValue(OnboardingProgress::grantDeferredKey, c.step > OnboardingStep::grant);
        defaults.setValue(OnboardingProgress::rehearsedKey, c.step == OnboardingStep::ready);
        // A mouse trigger, so the hotkey pages show the chip and the note.
        settings.setMouseTriggerButton(4);
        appearance.motion = true; // no fade: the page is laid out at once
        c.before();
        // A new controller per case, opening from the flags just set.
        OnboardingWindowController controller{
            services, ConsoleWindowFrame::Services{settings, appearance, defaults}};
        controller.show(false);
        // Lets queued show and layout events run before the step is checked.
        QCoreApplication::processEvents();
        ASSERT_EQ(controller.rootView()->step(), c.step);
        c.act(controller.rootView()->page());
        QWidget& window = *controller.window();
        // Runs again after the action, so any text it changed is laid out.
        QCoreApplication::processEvents();
        QWidget* page = controller.rootView()->page();
        ASSERT_TRUE(page);
        for (const QWidget* widget : page->findChildren<QWidget*>()) {
            // Skips widgets hidden within the window, since they take no room.
            if (!widget->isVisibleTo(&window))
                continue;
            const auto* label = qobject_cast<const QLabel*>(widget);
            const std::string what =
                label ? label->text().toStdString() : widget->metaObject()->className();
            // Word-wrapped labels need the height for their width; other labels need their minimum
            // size hint both ways.
            if (label && label->wordWrap() && !label->text().isEmpty())
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << what;
            else if (label && !label->text().isEmpty()) {
                EXPECT_GE(label->width(), label->minimumSizeHint().width()) << what;
                EXPECT_GE(label->height(), label->minimumSizeHint().height()) << what;
            }
            const QRect inWindow(widget->mapTo(&window, QPoint(0, 0)), widget->size());
            // Each visible widget's rect, mapped into window coordinates, must lie inside the
            // window.
            EXPECT_TRUE(window.rect().contains(inWindow)) << what;
        }
        // Closed so the next case's controller starts with a window of its own.
        window.close();
    }
}

} // namespace
