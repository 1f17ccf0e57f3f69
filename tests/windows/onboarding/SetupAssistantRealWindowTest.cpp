// The setup assistant as a person walks it under the session's window
// manager, in light and dark, each page's button clicked with XTest at live
// geometry: Welcome ("Begin"), window access ("Request Access…", then the
// grant), the rehearsal (the dial opened and closed), and Ready (the login
// switch, "Enter Vellaro"). Each page paints as it comes; defaults.ini and
// the autostart entry show each step. Screenshots go to the build folder.
#include "OnboardingFixture.h"

#include "platform/session/LoginItem.h"
#include "support/InReach.h"
#include "support/RealWindow.h"
#include "support/ScaledScreen.h"
#include "support/WaitUntil.h"
#include "ui/KitAccentButton.h"
#include "ui/KitSwitch.h"
#include "windows/onboarding/GrantPage.h"
#include "windows/onboarding/HotkeyPage.h"
#include "windows/onboarding/OnboardingProgress.h"
#include "windows/onboarding/OnboardingRootView.h"
#include "windows/onboarding/OnboardingWindowController.h"
#include "windows/onboarding/ReadyPage.h"
#include "windows/onboarding/ReadyPageTestAccess.h"

#include <QAbstractButton>
#include <QPointer>
#include <gtest/gtest.h>

namespace vellaro {
namespace {

using test::RealWindow;
using test::waitUntil;

// The assistant's real window on the fixture's services.
struct AssistantWindowFixture : test::OnboardingFixture {
    LoginItem login{QStringLiteral("/opt/vellaro/vellaro"), {folder.filePath("config"), {}}};
    OnboardingRootView::Services withLogin = [this] {
        OnboardingRootView::Services s = services;
        s.login = &login;
        return s;
    }();
    OnboardingWindowController controller{withLogin, {settings, appearance, defaults}};
    std::unique_ptr<RealWindow> shown;

    OnboardingRootView& root() const { return *controller.rootView(); }
    template <class Page>
    Page* page() const {
        return qobject_cast<Page*>(root().page());
    }
    // The page's own accent button labelled `label`.
    KitAccentButton* button(const QString& label) const {
        for (KitAccentButton* b : root().page()->findChildren<KitAccentButton*>())
            if (b->label() == label)
                return b;
        return nullptr;
    }
    bool onDisk(const QString& key) const {
        return defaultsFile().contains(key.toUtf8() + "=true");
    }
};

struct SetupAssistantRealWindow : AssistantWindowFixture,
                                  ::testing::WithParamInterface<ThemeChoice> {
    QString scheme() const { return GetParam() == ThemeChoice::eclipse ? "dark" : "light"; }
    // Waits until the screen shows the page as it is now, with ink where
    // `part` sits, and keeps a screenshot.
    void step(const QString& name, const QWidget& part) {
        // A new page fades in on the scheduler; its effect goes when the fade is over.
        if (root().page()->graphicsEffect())
            scheduler.advance(OnboardingRootView::fadeDuration);
        ASSERT_EQ(root().page()->graphicsEffect(), nullptr);
        ASSERT_TRUE(shown->waitPainted(part))
            << name.toStdString() << ": black share " << RealWindow::blackShare(shown->pixels());
        EXPECT_TRUE(waitUntil([&] { return RealWindow::hasInk(shown->pixels(part)); }))
            << name.toStdString();
        shown->screenshot(QStringLiteral("setup-assistant-%1-%2").arg(name, scheme()));
    }
};

TEST_P(SetupAssistantRealWindow, WalksEveryPageWithThePointer) {
    settings.setTheme(GetParam());
    controller.show(false);
    const QPointer<ConsoleWindowFrame> window = controller.window();
    shown = std::make_unique<RealWindow>(*window);
    ASSERT_TRUE(shown->map()) << shown->screenshot("setup-assistant-unpainted").toStdString();

    KitAccentButton* begin = button(QStringLiteral("Begin"));
    ASSERT_TRUE(begin);
    step("welcome", *begin);
    shown->click(*begin);
    ASSERT_TRUE(waitUntil([&] { return page<GrantPage>() != nullptr; }));
    EXPECT_TRUE(onDisk(OnboardingProgress::begunKey));

    GrantPage& grant = *page<GrantPage>();
    step("grant", *grant.primaryButton());
    shown->click(*grant.primaryButton());
    ASSERT_TRUE(waitUntil([&] { return grant.phase() == GrantPage::Phase::watching; }));
    EXPECT_EQ(shell.requests, 1);
    step("grant-watching", *grant.primaryButton());
    trust.grant();
    ASSERT_EQ(grant.phase(), GrantPage::Phase::granted);
    step("grant-granted", *grant.primaryButton());
    scheduler.advance(GrantPage::grantedPause);
    ASSERT_TRUE(waitUntil([&] { return page<HotkeyPage>() != nullptr; }));

    step("rehearsal", *page<HotkeyPage>());
    hub.post(QStringLiteral("vellaroOverlayDidShow"));
    EXPECT_TRUE(onDisk(OnboardingProgress::rehearsedKey));
    hub.post(QStringLiteral("vellaroOverlayDidHide"));
    step("rehearsal-done", *page<HotkeyPage>());
    scheduler.advance(HotkeyPage::closedPause);
    ASSERT_TRUE(waitUntil([&] { return page<ReadyPage>() != nullptr; }));

    ReadyPage& ready = *page<ReadyPage>();
    ASSERT_TRUE(inside(ready).loginSwitch());
    step("ready", *inside(ready).loginSwitch());
    shown->click(*inside(ready).loginSwitch());
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(login.entryPath()); }))
        << "the login switch writes the autostart entry";
    step("ready-login-on", *inside(ready).loginSwitch());
    KitAccentButton* enter = button(QStringLiteral("Enter Vellaro"));
    ASSERT_TRUE(enter);
    shown->click(*enter);
    ASSERT_TRUE(waitUntil([&] { return !window || !window->isVisible(); }))
        << "Enter Vellar closes the assistant";
    EXPECT_TRUE(onDisk(OnboardingProgress::completedKey));
}

// Escape typed on the keyboard closes the assistant, as its close button
// does, where it stands.
TEST_P(SetupAssistantRealWindow, EscapeClosesIt) {
    settings.setTheme(GetParam());
    controller.show(false);
    const QPointer<ConsoleWindowFrame> window = controller.window();
    shown = std::make_unique<RealWindow>(*window);
    ASSERT_TRUE(shown->map());
    shown->key(QStringLiteral("Escape"));
    EXPECT_TRUE(waitUntil([&] { return !window || !window->isVisible(); }));
}

INSTANTIATE_TEST_SUITE_P(Themes, SetupAssistantRealWindow,
                         ::testing::Values(ThemeChoice::pearl, ThemeChoice::eclipse),
                         [](const auto& info) {
                             return std::string(info.param == ThemeChoice::eclipse ? "Dark"
                                                                                   : "Light");
                         });

} // namespace
} // namespace vellaro

namespace vellaro {
namespace {

// On a laptop's screen scaled to 150 % and 200 %, and a 1920x1080 one at
// 200 %, the assistant opens inside the screen, title bar and all, on every
// page; what does not fit scrolls, and every control of every page is in
// reach: shown whole once scrolled to, and the page's own buttons work
// when clicked there. Screenshots of each page go to the build folder.
struct SetupAssistantOnScaledScreens : AssistantWindowFixture {
    // Every control of the page, once scrolled to, lies whole in the view.
    void expectControlsInReach(const std::string& page) {
        for (QWidget* control : root().page()->findChildren<QWidget*>()) {
            const bool isControl = qobject_cast<QAbstractButton*>(control) ||
                                   qobject_cast<KitButton*>(control) ||
                                   qobject_cast<KitSwitch*>(control);
            if (isControl && control->isVisibleTo(controller.window()))
                EXPECT_TRUE(test::inReach(*controller.window(), *control))
                    << page << ": " << control->metaObject()->className();
        }
    }
    // Scrolled to `button`, shown, and clicked as a person does.
    void clickInReach(KitButton& button) {
        ASSERT_TRUE(test::inReach(*controller.window(), button));
        ASSERT_TRUE(shown->waitPainted());
        shown->click(button);
    }
    void checkPage(const test::ScaledScreen& screen, const QString& name) {
        if (root().page()->graphicsEffect())
            scheduler.advance(OnboardingRootView::fadeDuration);
        EXPECT_TRUE(screen.showsWhole(*controller.window())) << name.toStdString();
        expectControlsInReach(name.toStdString());
        ASSERT_TRUE(shown->waitPainted());
        shown->screenshot(QStringLiteral("setup-assistant-%1x%2-at-%3-%4")
                              .arg(screen.size.width())
                              .arg(screen.size.height())
                              .arg(screen.scale)
                              .arg(name));
    }
};

TEST_F(SetupAssistantOnScaledScreens, EveryPageInsideTheScreenItsControlsInReach) {
    const std::optional<test::ScaledScreen> screen = test::ScaledScreen::current();
    if (!screen) {
        for (const test::ScaledScreen& row : test::ScaledScreen::smallRooms())
            EXPECT_TRUE(row.runTest(QStringLiteral(
                "SetupAssistantOnScaledScreens.EveryPageInsideTheScreenItsControlsInReach")))
                << row.name();
        return;
    }
    controller.show(false);
    const QPointer<ConsoleWindowFrame> window = controller.window();
    shown = std::make_unique<RealWindow>(*window);
    ASSERT_TRUE(shown->map())
        << shown->screenshot("setup-assistant-scaled-unpainted").toStdString();

    checkPage(*screen, "welcome");
    ASSERT_TRUE(button(QStringLiteral("Begin")));
    clickInReach(*button(QStringLiteral("Begin")));
    ASSERT_TRUE(waitUntil([&] { return page<GrantPage>() != nullptr; }));

    GrantPage& grant = *page<GrantPage>();
    checkPage(*screen, "grant");
    clickInReach(*grant.primaryButton());
    ASSERT_TRUE(waitUntil([&] { return grant.phase() == GrantPage::Phase::watching; }));
    checkPage(*screen, "grant-watching");
    trust.grant();
    scheduler.advance(GrantPage::grantedPause);
    ASSERT_TRUE(waitUntil([&] { return page<HotkeyPage>() != nullptr; }));

    checkPage(*screen, "rehearsal");
    hub.post(QStringLiteral("vellaroOverlayDidShow"));
    hub.post(QStringLiteral("vellaroOverlayDidHide"));
    scheduler.advance(HotkeyPage::closedPause);
    ASSERT_TRUE(waitUntil([&] { return page<ReadyPage>() != nullptr; }));

    checkPage(*screen, "ready");
    KitAccentButton* enter = button(QStringLiteral("Enter Vellaro"));
    ASSERT_TRUE(enter);
    clickInReach(*enter);
    EXPECT_TRUE(waitUntil([&] { return !window || !window->isVisible(); }));
}

} // namespace
} // namespace vellaro
