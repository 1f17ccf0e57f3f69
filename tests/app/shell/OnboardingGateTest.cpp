/*
 * Tests whether the dial is held back during onboarding, using the real onboarding controller, the
 * real setup assistant and the real overlay on the fixture's scheduler, with a fake dial view
 * writing to `journal`. While the assistant is shown and before its hotkey page, a trigger leaves
 * the dial closed. On that page the dial opens, its opening records the rehearsal, and its hide
 * moves onboarding to ready after the page's pause. Once hidden, the assistant holds nothing back.
 */
#include "app/shell/OnboardingSetupAssistant.h"
#include "features/dial/OverlayController.h"
#include "features/dial/OverlayPanel.h"
#include "support/FakeDialView.h"
#include "ui/KitAccentButton.h"
#include "windows/onboarding/HotkeyPage.h"
#include "windows/onboarding/OnboardingFixture.h"
#include "windows/onboarding/OnboardingProgress.h"
#include "windows/onboarding/OnboardingRootView.h"
#include "windows/onboarding/OnboardingWindowController.h"
#include "windows/onboarding/OnboardingWindowControllerTestAccess.h"

#include <QPushButton>
#include <QTest>

using namespace vellaro;
using namespace vellaro::test;

namespace {

// The real overlay controller asks the real assistant before it opens the
// dial; the dial's show and hide reach the rehearsal page through the hub.
struct OnboardingGateTest : OnboardingFixture {
    OnboardingWindowController onboarding{services, {settings, appearance, defaults}};
    OnboardingSetupAssistant assistant{onboarding};
    QStringList journal;
    // Only the gate, the view factory and the notice poster matter here. The rest return fixed
    // values: one 1280 by 800 screen and the point (400, 300) lying on it.
    OverlayController overlay{OverlayController::Services{
        scheduler, assistant,
        [] {
            return OverlayController::DialSettings{1.0, standardSections(), 300};
        },
        [this](double scale, int) { return std::make_unique<FakeDialView>(scale, journal); }, [] {},
        [this](const QString& name) { hub.post(name); }, [] {}, [] { return QPointF(400, 300); },
        [] {
            return std::vector<DialPlacement::Screen>{
                {QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 800)}};
        }}};

    // Press and release at once, with no scheduler time passing between them.
    void press() {
        overlay.triggerDown();
        overlay.triggerUp();
    }
    // Pages show accent buttons and plain link buttons.
    void clickOnPage(const QString& text) {
        QWidget* page = onboarding.rootView()->page();
        for (KitAccentButton* button : page->findChildren<KitAccentButton*>())
            if (button->label() == text && button->isVisible()) {
                button->click();
                return;
            }
        // Plain buttons are searched only when no visible accent button carries the text.
        for (QPushButton* button : page->findChildren<QPushButton*>())
            if (button->text() == text && button->isVisible()) {
                button->click();
                return;
            }
        // FAIL returns only from this helper, so the calling test carries on after it and reports
        // the later failures too.
        FAIL() << "no button " << text.toStdString();
    }
};

TEST_F(OnboardingGateTest, TheDialWaitsForTheRehearsalAndTheRehearsalUsesTheRealDial) {
    onboarding.show(false);
    ASSERT_EQ(onboarding.rootView()->step(), OnboardingStep::welcome);
    // Lowered but still visible, the window must still hold the dial back, and the trigger leaves
    // it visible.
    onboarding.window()->lower();
    press();
    EXPECT_FALSE(overlay.isShown());
    EXPECT_TRUE(onboarding.window()->isVisible());
    EXPECT_FALSE(flag(OnboardingProgress::rehearsedKey));

    clickOnPage(QStringLiteral("Begin"));
    clickOnPage(QStringLiteral("Set up later — Vellaro will ask when a section needs it"));
    // No event loop runs in this test, so pending deferred deletions are delivered by hand before
    // the step is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(onboarding.rootView()->step(), OnboardingStep::hotkey);
    EXPECT_TRUE(inside(onboarding).rehearsalReached());

    // Trigger down alone now opens the dial, and opening already counts as the rehearsal.
    overlay.triggerDown();
    EXPECT_TRUE(overlay.isShown());
    EXPECT_TRUE(flag(OnboardingProgress::rehearsedKey));
    overlay.triggerUp();
    // A second press while shown closes the dial. The hotkey page moves to ready only after
    // HotkeyPage::closedPause of scheduler time has passed.
    overlay.triggerDown(); // closes it
    EXPECT_FALSE(overlay.isShown());
    scheduler.advance(HotkeyPage::closedPause);
    EXPECT_EQ(onboarding.rootView()->step(), OnboardingStep::ready);
}

// Hidden, the assistant lets the trigger open the dial even though the rehearsal was never
// reached.
TEST_F(OnboardingGateTest, AHiddenAssistantHoldsNothingBack) {
    onboarding.show(false);
    onboarding.window()->hide();
    press();
    EXPECT_TRUE(overlay.isShown());
}

} // namespace
