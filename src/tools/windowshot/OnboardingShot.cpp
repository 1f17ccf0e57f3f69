/*
 * Renders the onboarding window at each step, and in several states of the grant and rehearsal
 * pages, on a light and a dark desktop, and saves each as a PNG. Each render seeds the defaults
 * with the progress keys that fit the scene's step. It then shows the controller, runs the scene's
 * action on the current page, and advances a manual clock by one fade duration. PictureTrust and
 * PictureShell answer the controller's platform questions from fields the scene sets.
 */
#include "OnboardingShot.h"
#include "model/MouseButtonText.h"

#include "ShotHome.h"

#include "model/SettingsStore.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/session/Appearance.h"
#include "platform/session/Notifications.h"
#include "platform/time/ManualScheduler.h"
#include "platform/windows/WindowAccessTrust.h"
#include "ui/KitAccentButton.h"
#include "windows/onboarding/GrantPage.h"
#include "windows/onboarding/OnboardingProgress.h"
#include "windows/onboarding/OnboardingRootView.h"
#include "windows/onboarding/OnboardingShell.h"
#include "windows/onboarding/OnboardingWindowController.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

namespace vellaro::windowshot {

namespace {

// The trust answer is a plain field, so a scene's action can flip it after the window is first
// shown.
class PictureTrust final : public WindowAccessTrust {
public:
    bool trusted = false;
    bool isTrusted() override { return trusted; }
};

// isTrusted reads the trust object's field and requestAccess returns refusal. The hot-key check
// answers from registered, and the other actions do nothing.
class PictureShell final : public OnboardingShell {
public:
    // Must be set before the controller calls isTrusted, which dereferences it.
    PictureTrust* trust = nullptr;
    bool registered = true;
    QString refusal; // why a request shows nothing
    bool isTrusted() const override { return trust->trusted; }
    QString requestAccess() override { return refusal; }
    QString openAccessSettings() override { return {}; }
    void revealApp() override {}
    bool storedHotKeyIsRegistered() const override { return registered; }
    bool storedMouseTriggerIsArmed() const override { return true; }
    bool hasStatusArea() const override { return false; }
    QString mouseButtonName(long long button) const override {
        return MouseButtonText::buttonName(button);
    }
    void openConsole() override {}
};

struct Scene {
    const char* name;
    OnboardingStep step;
    bool trusted;
    std::function<void(Notifications&, QWidget* page, PictureShell&)> act;
    bool hotKeyRefused = false;
};

QImage render(const Scene& scene, bool dark) {
    ShotHome home(dark);
    Defaults& defaults = home.defaults;
    PictureTrust trust;
    trust.trusted = scene.trusted;
    PictureShell shell;
    shell.trust = &trust;
    shell.registered = !scene.hotKeyRefused;
    // Every step but welcome marks onboarding as begun. Steps at or after hotkey, in the enum's
    // order, also mark the grant as deferred, and ready marks the rehearsal as done.
    const bool begun = scene.step != OnboardingStep::welcome;
    defaults.setValue(OnboardingProgress::begunKey, begun);
    if (scene.step >= OnboardingStep::hotkey)
        defaults.setValue(OnboardingProgress::grantDeferredKey, true);
    if (scene.step == OnboardingStep::ready)
        defaults.setValue(OnboardingProgress::rehearsedKey, true);
    // Time moves only as the picture says: the same picture on every run.
    ManualScheduler scheduler;
    OnboardingWindowController controller(
        {home.settings, defaults, home.hub, scheduler, trust, shell},
        {home.settings, home.appearance, defaults});
    controller.show(false);
    // Events are processed before the action, so the page the action receives is already in place.
    QCoreApplication::processEvents();
    // The action gets the page that is current after showing. The grant scenes cast it to
    // GrantPage, so they must name the grant step.
    if (scene.act)
        scene.act(home.hub, controller.rootView()->page(), shell);
    // One fade's worth of manual time lets any page transition reach its end before painting.
    scheduler.advance(OnboardingRootView::fadeDuration);
    QCoreApplication::processEvents();
    QWidget& window = *controller.window();
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    window.render(&image);
    return image;
}

} // namespace

int writeOnboardingSet(const QString& folder) {
    const Scene scenes[] = {
        {"welcome", OnboardingStep::welcome, false, nullptr},
        {"grant-idle", OnboardingStep::grant, false, nullptr},
        {"grant-watching", OnboardingStep::grant, false,
         [](Notifications&, QWidget* page, PictureShell&) {
             // refusal stays empty here, so the click asks for access and nothing is shown beneath
             // the button.
             static_cast<GrantPage*>(page)->primaryButton()->click();
         }},
        // No window manager: the page says why beneath the button.
        {"grant-no-window-manager", OnboardingStep::grant, false,
         [](Notifications&, QWidget* page, PictureShell& shell) {
             // Set before the click, so requestAccess returns this text for the page to show.
             shell.refusal = QStringLiteral(
                 "Window access needs a window manager that publishes its window list");
             static_cast<GrantPage*>(page)->primaryButton()->click();
         }},
        {"grant-granted", OnboardingStep::grant, false,
         [](Notifications&, QWidget* page, PictureShell& shell) {
             // Trust flips after the page is up, and check() makes the page read it again.
             shell.trust->trusted = true;
             static_cast<GrantPage*>(page)->check();
         }},
        {"rehearsal-before", OnboardingStep::hotkey, false, nullptr},
        {"rehearsal-after", OnboardingStep::hotkey, false,
         [](Notifications& hub, QWidget*, PictureShell&) {
             // Posts this name on the same hub the controller was built with.
             hub.post(QStringLiteral("vellaroOverlayDidShow"));
         }},
        {"rehearsal-warning", OnboardingStep::hotkey, false, nullptr, true},
        {"ready-satisfied", OnboardingStep::ready, true, nullptr},
        {"ready-deferred", OnboardingStep::ready, false, nullptr},
    };
    int written = 0;
    // Ten scenes, each light then dark: twenty files at most.
    for (const Scene& scene : scenes)
        for (bool dark : {false, true}) {
            const QString file = QDir(folder).filePath(
                QStringLiteral("onboarding-%1-%2.png")
                    .arg(QString::fromLatin1(scene.name),
                         dark ? QStringLiteral("dark") : QStringLiteral("light")));
            if (render(scene, dark).save(file))
                ++written;
        }
    return written;
}

} // namespace vellaro::windowshot
