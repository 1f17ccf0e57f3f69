/*
 * Renders the haptics setup window in five scenes and the haptics nudge panel, each on a light and
 * a dark desktop, and saves them as PNG files. Each render builds a fresh ShotHome, so no scene
 * sees settings or defaults left by another. The setup page runs on a ManualScheduler that moves
 * only when render advances it. The probe's reply comes through a zero-delay Qt timer, so events
 * must be processed before time moves. writeHapticsSet drives both renderers and counts only the
 * files that saved.
 */
#include "HapticsShot.h"

#include "ShotHome.h"

#include "model/SettingsStore.h"
#include "model/WindowAppearance.h"
#include "platform/haptics/MouseHapticsClient.h"
#include "platform/keptfiles/Defaults.h"
#include "platform/session/Desktop.h"
#include "platform/session/Notifications.h"
#include "platform/time/ManualScheduler.h"
#include "platform/time/QtScheduler.h"
#include "ui/KitAccentButton.h"
#include "windows/onboarding/HapticsNudge.h"
#include "windows/onboarding/HapticsSetupView.h"
#include "windows/onboarding/HapticsSetupWindowController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

namespace vellaro::windowshot {

namespace {

// open and reveal do nothing, so a link or folder button pressed during a scene launches nothing.
class NoDesktop final : public Desktop {
public:
    void open(const QUrl&) override {}
    void reveal(const QString&) override {}
};

// render reads the flags in this order: steps decides the Set Up press, pluginFolder whether the
// folder exists before the page starts, pluginAnswers what every probe reports, and finish the
// Done press after the first pass.
struct Scene {
    const char* name;
    bool steps;          // on the checklist before the first answer
    bool pluginFolder;   // the plug-in's folder is there
    bool pluginAnswers;  // every probe is answered
    bool finish = false; // "Done" pressed once the plug-in answered
};

// Clicks the first visible, enabled button whose label matches. When none matches, nothing happens
// and the scene renders without that step, with no error.
void press(HapticsSetupView& view, const QString& label) {
    for (KitAccentButton* button : view.findChildren<KitAccentButton*>())
        if (button->label() == label && !button->isHidden() && button->isEnabled()) {
            Q_EMIT button->clicked();
            return;
        }
}

QImage render(const Scene& scene, bool dark) {
    ShotHome home(dark);
    const QTemporaryDir& folder = home.folder;
    NoDesktop desktop;
    QtScheduler qtScheduler;
    // The client gets its own QtScheduler, separate from the manual one the page uses, so only the
    // page's timing is held still.
    MouseHapticsClient haptics(qtScheduler, QStringLiteral("127.0.0.1"), 9);
    const QString pluginFolder = folder.filePath(QStringLiteral("HapticWeb"));
    // The folder is made before the controller exists, so the page finds it from its first check.
    if (scene.pluginFolder)
        QDir().mkpath(pluginFolder);
    // The page's own time moves only as the picture says: the mouse's wiggle
    // and the badge's growth come out the same on every run.
    ManualScheduler scheduler;
    HapticsSetupView::Services services{haptics,
                                        home.hub,
                                        scheduler,
                                        desktop,
                                        QStringLiteral("logioptionsplus.desktop"),
                                        {folder.filePath(QStringLiteral("applications"))},
                                        pluginFolder};
    services.probe = [answers = scene.pluginAnswers](const QObject*,
                                                     std::function<void(bool)> done) {
        // Answered later, as the network would: the page may change first.
        QTimer::singleShot(0, [done, answers] { done(answers); });
    };
    HapticsSetupWindowController controller(services,
                                            {home.settings, home.appearance, home.defaults});
    controller.show();
    HapticsSetupView& view = *controller.view();
    // Each pass drains posted events three times, advances the manual clock by the given time,
    // then drains once more so work started by the advance is handled before painting.
    const auto pass = [&scheduler](std::chrono::milliseconds time) {
        // The probe's answer comes on a zero timer: handled before time moves.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        scheduler.advance(time);
        QCoreApplication::processEvents();
    };
    // Set Up is pressed before the 200 ms pass, so the checklist and any probe answer have settled
    // before Done can be pressed in the finish scene.
    if (scene.steps)
        press(view, QStringLiteral("Set Up"));
    pass(std::chrono::milliseconds(200));
    if (scene.finish)
        press(view, QStringLiteral("Done"));
    pass(std::chrono::milliseconds(300));
    QWidget& window = *controller.window();
    // The window is painted into an ARGB image of its own size rather than grabbed from the
    // screen.
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    window.render(&image);
    return image;
}

// Builds a palette for the chosen desktop and renders the nudge under it. The previous application
// palette is restored afterwards, so later renders start from the original one.
QImage renderNudge(bool dark) {
    ShotHome home(dark);
    QtScheduler scheduler;
    MouseHapticsClient haptics(scheduler, QStringLiteral("127.0.0.1"), 9);
    const QPalette before = QApplication::palette();
    const Pal pal = dark ? Pal::dark() : Pal::light();
    QApplication::setPalette(
        WindowAppearance::palette(pal, dark ? ColorScheme::dark : ColorScheme::light));
    HapticsNudge nudge({home.defaults, home.settings, scheduler, haptics, [] { return true; },
                        [] { return false; }, [] {}});
    nudge.present();
    // Unlike the setup page, the nudge runs on a real QtScheduler, so settle lets real time pass
    // for its presentation to finish.
    settle(100);
    QWidget& panel = *nudge.panel();
    // The desktop behind it, as a plain backdrop.
    QImage image(panel.size() + QSize(24, 24), QImage::Format_ARGB32_Premultiplied);
    image.fill(pal.canvas);
    // The panel is drawn 12 pixels in from each edge of an image 24 pixels larger, which leaves an
    // even border of canvas. Only children are drawn, without the widget's own background.
    panel.render(&image, QPoint(12, 12), QRegion(), QWidget::DrawChildren);
    QApplication::setPalette(before);
    return image;
}

} // namespace

int writeHapticsSet(const QString& folder) {
    // Adjacent scenes differ in one flag. finish is true only in done.
    const Scene scenes[] = {
        {"explain", false, false, false},
        {"steps-none", true, false, false},
        {"steps-folder-waiting", true, true, false},
        {"steps-burst-sent", true, true, true},
        {"done", true, true, true, true},
    };
    int written = 0;
    const auto save = [&](const QImage& image, const QString& name, bool dark) {
        const QString file = QDir(folder).filePath(
            QStringLiteral("%1-%2.png")
                .arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light")));
        // A failed save is not counted and raises no other signal, so the return value is the only
        // sign of it.
        if (image.save(file))
            ++written;
    };
    // Light first, then dark: five setup pictures and one nudge each, twelve files at most, named
    // like haptics-setup-explain-light.png.
    for (bool dark : {false, true}) {
        for (const Scene& scene : scenes)
            save(render(scene, dark),
                 QStringLiteral("haptics-setup-%1").arg(QLatin1String(scene.name)), dark);
        save(renderNudge(dark), QStringLiteral("haptics-nudge"), dark);
    }
    return written;
}

} // namespace vellaro::windowshot
