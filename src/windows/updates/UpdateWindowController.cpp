/*
 * Links the update model and controls to a window built on demand, whose dismiss callback leads
 * back to orderOut. Appearance updates come from the desktop's scheme signal and from the settings
 * observer. Both go through applyAppearance, which does nothing until the window exists.
 */
#include "windows/updates/UpdateWindowController.h"

#include "model/UpdateControls.h"
#include "model/WindowAppearance.h"
#include "platform/session/Appearance.h"
#include "windows/updates/UpdateRootView.h"
#include "windows/updates/UpdateViewModel.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace vellaro {

UpdateWindowController::UpdateWindowController(UpdateViewModel& model, UpdateControls& controls,
                                               const QUrl& website, SettingsStore& settings,
                                               Appearance& appearance, Scheduler& scheduler)
    : model_(model), controls_(controls), website_(website), settings_(settings),
      appearance_(appearance), scheduler_(scheduler) {
    // Connected before any window exists; applyAppearance returns early until the first show
    // builds one.
    connect(&appearance_, &Appearance::changed, this, &UpdateWindowController::applyAppearance);
}

UpdateWindowController::~UpdateWindowController() {
    // The token exists only after a show, so a controller never shown removes nothing.
    if (observer_)
        settings_.removeObserver(*observer_);
}

void UpdateWindowController::show() {
    model_.setAutoUpdateEnabled(controls_.automaticallyDownloadsUpdates());
    if (!window_) {
        window_ = std::make_unique<UpdateRootView>(
            model_, controls_, website_, [this] { orderOut(); }, scheduler_);
        window_->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                Qt::CustomizeWindowHint);
        window_->setWindowTitle(QStringLiteral("Vellaro Update"));
        applyAppearance();
        // Without a primary screen the window keeps its default position.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = window_->rect();
            frame.moveCenter(screen->availableGeometry().center());
            window_->move(frame.topLeft());
        }
    }
    if (!observer_) {
        // The QPointer guard makes the callback a no-op if it fires after this controller is gone.
        observer_ = settings_.addObserver([guard = QPointer<UpdateWindowController>(this)] {
            if (guard)
                guard->applyAppearance();
        });
    }
    applyAppearance();
    window_->show();
    window_->raise();
    window_->activateWindow();
    window_->setFocus(); // Return reaches the primary button
}

void UpdateWindowController::orderOut() {
    if (window_)
        window_->hide();
}

void UpdateWindowController::applyAppearance() {
    if (!window_)
        return;
    // Palette and scheme both come from the stored settings together with the desktop's current
    // scheme.
    const ColorScheme desktop = appearance_.colorScheme();
    window_->setAppearance(WindowAppearance::pal(settings_.settings(), desktop),
                           WindowAppearance::scheme(settings_.settings(), desktop));
}

} // namespace vellaro
